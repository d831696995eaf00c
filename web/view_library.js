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
  orbilo_view_tape_changed: function () {
    Module["view"].tapeChanged();
  },
  orbilo_view_keep_tape: function () {
    Module["view"].keepTape();
  },
  orbilo_view_show_tape_message: function (message, length) {
    Module["view"].showTapeMessage(new TextDecoder("utf-8", { ignoreBOM: true }).decode(HEAPU8.subarray(message, message + length)));
  },
  // The page's storage (the view's `storage`): what it holds under a key,
  // written or set aside. Found: 0 nothing, 1 a text, 2 refused.
  orbilo_store_read__deps: ["malloc"],
  orbilo_store_read: function (key, keyLength) {
    const name = new TextDecoder().decode(HEAPU8.subarray(key, key + keyLength));
    const { found, text } = Module["view"].storage.read(name);
    const bytes = new TextEncoder().encode(text ?? "");
    const block = _malloc(bytes.length + 8);
    HEAPU32[block >> 2] = { nothing: 0, text: 1, refused: 2 }[found];
    HEAPU32[(block >> 2) + 1] = bytes.length;
    HEAPU8.set(bytes, block + 8);
    return block;
  },
  orbilo_store_write: function (key, keyLength, text, length) {
    const decode = (p, n) => new TextDecoder("utf-8", { ignoreBOM: true }).decode(HEAPU8.subarray(p, p + n));
    return Module["view"].storage.write(decode(key, keyLength), decode(text, length)) ? 1 : 0;
  },
  orbilo_store_set_aside: function (key, keyLength, aside, asideLength) {
    const decode = (p, n) => new TextDecoder().decode(HEAPU8.subarray(p, p + n));
    return Module["view"].storage.setAside(decode(key, keyLength), decode(aside, asideLength)) ? 1 : 0;
  },
});
