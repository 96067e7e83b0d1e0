// SDL's audio and timer code calls these helpers of emscripten's library without asking the
// linker for them; one function that depends on them brings them in.
mergeInto(LibraryManager.library, {
  sir_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  sir_sdl_helpers: function () {},
});
