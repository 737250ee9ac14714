// JavaScript the page's wasm reaches: SDL's audio code calls these two from its inline JavaScript,
// and nothing else would make the linker keep them.
mergeInto(LibraryManager.library, {
  plushko_keep_page_functions__deps: ["$autoResumeAudioContext", "$dynCall"],
  plushko_keep_page_functions: function () {},
});
