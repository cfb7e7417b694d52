// The case on disk: Save hands the engine's file text to the browser as a
// download, Open reads a file the user picks. Nothing leaves the machine.
"use strict";

(function (ns) {
  // Offers `text` as a download named `name`.
  ns.download = function (text, name) {
    const url = URL.createObjectURL(new Blob([text], { type: "application/json" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    a.hidden = true;
    document.body.append(a);
    a.click();
    a.remove();
    // The browser has taken the file once the click has run.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  };

  // Resolves to {name, bytes} of the file picked in `input` (a file
  // <input>), or null when none was. The bytes as they are on disk: the
  // engine's case reader judges their encoding as solmet-cli open does (a
  // Latin-1 or UTF-16 file refused with the same message), where the
  // browser's decoding would have put U+FFFD in silently.
  ns.pickedFile = async function (input) {
    const file = input.files && input.files[0];
    input.value = "";
    return file ? { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) } : null;
  };
})(solmetPage);
