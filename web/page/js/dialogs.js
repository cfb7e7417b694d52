// The page's modal boxes: the engine's error and warning boxes (title and
// text exactly as the engine gives them) and the Information texts. One box
// at a time: a box asked for while another is open waits its turn, and the
// focus goes back where it was when the last one closes.
"use strict";

(function (ns) {
  let queue = Promise.resolve();

  function showModal(dialog, fill) {
    queue = queue.then(
      () =>
        new Promise((resolve) => {
          const back = document.activeElement;
          fill();
          dialog.addEventListener(
            "close",
            () => {
              if (back && typeof back.focus === "function" && document.contains(back)) back.focus();
              resolve();
            },
            { once: true }
          );
          dialog.showModal();
        })
    );
    return queue;
  }

  // Shows {title, text} in the alert box; resolves when the user closes it.
  ns.alertBox = function (box) {
    const dialog = document.getElementById("alert");
    return showModal(dialog, () => {
      document.getElementById("alert-title").textContent = box.title;
      document.getElementById("alert-text").textContent = box.text;
    });
  };

  // Shows one of the Information texts ({title, text}) in its dialog.
  ns.infoBox = function (info) {
    const dialog = document.getElementById("info");
    return showModal(dialog, () => {
      document.getElementById("info-title").textContent = info.title;
      document.getElementById("info-text").textContent = info.text;
    });
  };

  // Resolves when every box asked for so far has been closed.
  ns.boxesClosed = () => queue;
})(solmetPage);
