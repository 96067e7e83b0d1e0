"""Sprite generators for the game's art; tools/make_sprites.py writes them out."""
