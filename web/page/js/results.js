// The results panel beside the form: the figures of the last Compute Length
// as the engine words them, and the profile plot. Like the form it never
// shows a result that belongs to other inputs: it is emptied whenever the
// form's reach length is.
"use strict";

(function (ns) {
  const $ = (id) => document.getElementById(id);

  // Shows `panel` ({figures: [{name, label, value}], profile}); `words` the
  // plot's labels as the form shows them.
  ns.showResults = function (panel, words) {
    const list = $("figures");
    list.replaceChildren();
    for (const f of panel.figures || []) {
      const row = document.createElement("div");
      row.dataset.name = f.name;
      const dt = document.createElement("dt");
      dt.textContent = f.label;
      const dd = document.createElement("dd");
      dd.textContent = f.value;
      row.append(dt, dd);
      list.append(row);
    }
    const figure = $("profile");
    figure.replaceChildren();
    $("results").hidden = false;
    if (panel.profile) figure.append(ns.profilePlot(panel.profile, words, figure.clientWidth));
  };

  ns.clearResults = function () {
    $("figures").replaceChildren();
    $("profile").replaceChildren();
    $("results").hidden = true;
  };
})(solmetPage);
