// The point of interest in the results panel: a distance downstream typed by
// the user (kept in the case as typed), and Return gives the concentration
// over time there, as the engine words and computes it.
"use strict";

(function (ns) {
  const $ = (id) => document.getElementById(id);

  function clearPoint() {
    $("point-lines").replaceChildren();
    $("point-note").textContent = "";
    $("history").replaceChildren();
  }

  // Wires the point field to `engine` and `form`. Returns {compute(inBox),
  // show(text), clear()}: compute() after a Compute Length (a refusal then
  // goes in the panel's note, not in a box, as the window does).
  ns.setUpPoint = function (engine, form, plotWords) {
    const field = $("point_at");
    $("point").hidden = false;

    function compute(inBox) {
      clearPoint();
      if (field.value === "") return;
      const answer = engine.point(form.read(), field.value);
      if (answer.error) {
        if (inBox) ns.alertBox(answer.error);
        else $("point-note").textContent = answer.error.text;
        return;
      }
      ns.fillLines($("point-lines"), answer.lines);
      $("point-note").textContent = answer.note || "";
      if (answer.history) {
        const figure = $("history");
        figure.append(ns.historyPlot(answer.history, plotWords(), figure.clientWidth));
      }
    }

    field.addEventListener("input", () => {
      clearPoint();
      form.keep("point_of_interest_ft", field.value);
    });
    field.addEventListener("keydown", (e) => {
      if (e.key !== "Enter") return;
      e.preventDefault();
      compute(true);
    });
    return {
      compute: () => compute(false),
      // The typed distance of an opened or new case; nothing is computed.
      show(text) {
        field.value = text || "";
        clearPoint();
      },
      clear: clearPoint,
    };
  };
})(solmetPage);
