def sprites():
    return {}
