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

  // The notices of the pieces compiled into the engine, from the comment
  // build_page.py puts before the page's <html> (one copy of the texts,
  // kept by a saved page): [{heading, text}], the comment's opening first
  // with no heading. Empty when the page has no such comment.
  ns.licenceNotices = function () {
    const comment = [...document.childNodes].find(
      (n) => n.nodeType === Node.COMMENT_NODE && n.data.includes("\n==== ")
    );
    if (!comment) return [];
    return comment.data
      .trim()
      .split(/^==== /m)
      .map((part, i) => {
        if (i === 0) return { heading: "", text: part.trim() };
        const cut = part.indexOf("\n");
        return { heading: part.slice(0, cut), text: part.slice(cut + 1).trim() };
      });
  };

  // Shows the notices in the Information dialog: a heading a piece (name
  // and version) over its holders and licence text.
  ns.licencesBox = function () {
    const dialog = document.getElementById("info");
    return showModal(dialog, () => {
      document.getElementById("info-title").textContent = "Licences";
      const parts = ns.licenceNotices().flatMap(({ heading, text }) => {
        const p = document.createElement("p");
        p.className = "licence-text";
        p.textContent = text;
        if (!heading) return [p];
        const h = document.createElement("h3");
        h.textContent = heading;
        return [h, p];
      });
      document.getElementById("info-text").replaceChildren(...parts);
    });
  };

  // Resolves when every box asked for so far has been closed.
  ns.boxesClosed = () => queue;
})(solmetPage);
