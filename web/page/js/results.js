// The results panel beside the form: the figures of the last Compute Length
// as the engine words them, and the profile plot. Like the form it never
// shows a result that belongs to other inputs: it is emptied whenever the
// form's reach length is.
"use strict";

(function (ns) {
  const $ = (id) => document.getElementById(id);

  // Fills definition list `list` with lines [{name, label, value}].
  ns.fillLines = function (list, lines) {
    list.replaceChildren();
    for (const line of lines || []) {
      const row = document.createElement("div");
      row.dataset.name = line.name;
      const dt = document.createElement("dt");
      dt.textContent = line.label;
      const dd = document.createElement("dd");
      dd.textContent = line.value;
      row.append(dt, dd);
      list.append(row);
    }
  };

  // Shows `panel` ({figures: [{name, label, value}], profile}); `words` the
  // plot's labels as the form shows them.
  ns.showResults = function (panel, words) {
    ns.fillLines($("figures"), panel.figures);
    // The model's notes on how it reached the result, as the window's status
    // bar shows them.
    $("model-notes").textContent = (panel.notes || []).join(" ");
    const figure = $("profile");
    figure.replaceChildren();
    $("results").hidden = false;
    if (panel.profile) figure.append(ns.profilePlot(panel.profile, words, figure.clientWidth));
  };

  // Empties the panel; the typed point of interest stays (it is the user's).
  ns.clearResults = function () {
    for (const id of ["figures", "profile", "point-lines", "history"]) $(id).replaceChildren();
    $("point-note").textContent = "";
    $("model-notes").textContent = "";
    ns.showStoredNote("");
    $("results").hidden = true;
  };
  // The note that an opened case held other results than those computed
  // now (empty: none); it goes with the results.
  ns.showStoredNote = function (note) {
    $("stored-note").textContent = note;
    $("stored-note").hidden = note === "";
  };
})(solmetPage);
