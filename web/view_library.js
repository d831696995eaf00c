// The page's side of the session's contract (core_exports.cpp): each call of
// the session goes to the view the page gave the module as `view`
// (orbilo.js), with its texts decoded from UTF-8.
mergeInto(LibraryManager.library, {
  orbilo_view_field_text__deps: ["malloc"],
  orbilo_view_field_text: function (field) {
    // A lone surrogate of a pasted text travels as U+FFFD.
    const bytes = new TextEncoder().encode(Module["view"].fieldText(field));
    const block = _malloc(bytes.length + 4);
    HEAPU32[block >> 2] = bytes.length;
    HEAPU8.set(bytes, block + 4);
    return block;
  },
  orbilo_view_show_text: function (field, text, length) {
    Module["view"].showText(field, new TextDecoder("utf-8", { ignoreBOM: true }).decode(HEAPU8.subarray(text, text + length)));
  },
  orbilo_view_show_instruction: function (instruction, colour, length, ranLast) {
    Module["view"].showInstruction(instruction, new TextDecoder("utf-8", { ignoreBOM: true }).decode(HEAPU8.subarray(colour, colour + length)),
      ranLast !== 0);
  },
  orbilo_view_show_error: function (message, length) {
    Module["view"].showError(new TextDecoder("utf-8", { ignoreBOM: true }).decode(HEAPU8.subarray(message, message + length)));
  },
  orbilo_view_tape_added: function () {
    Module["view"].tapeAdded();
  },
});
