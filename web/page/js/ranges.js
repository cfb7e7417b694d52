// The uncertainty range: a low and a high beside each input the user
// estimates by eye (the chosen shape's dimensions, the application rate, the
// stream's width, depth, velocity and slope), the number of samples and the
// seed, kept in the case as typed. The engine judges them and runs the
// samples, in a worker: a progress bar, and Cancel stops it at once.
"use strict";

(function (ns) {
  const $ = (id) => document.getElementById(id);
  const ESTIMATED = ["rate_gal_per_100ft2", "width_ft", "depth_ft", "velocity_ft_s", "slope_pct"];

  function textField(id, label, value, name) {
    const wrap = document.createElement("div");
    wrap.className = "field";
    const l = document.createElement("label");
    l.htmlFor = id;
    l.textContent = label;
    const f = document.createElement("input");
    f.id = id;
    f.className = "input";
    f.inputMode = "decimal";
    f.value = value || "";
    if (name) f.setAttribute("aria-label", name);
    wrap.append(l, f);
    return wrap;
  }

  // The inputs the range may vary for `shapeKeys` (the chosen shape's
  // dimension keys), each with its label as the form shows it.
  function rangedInputs(shapeKeys) {
    return [...shapeKeys, ...ESTIMATED].map((key) => ({ key, label: document.querySelector(`label[for="${key}"]`).textContent }));
  }

  // Fills the Ranges dialog for `settings` (the case's, or undefined) and
  // the shape's dimension keys.
  function fillDialog(settings, shapeKeys) {
    const s = settings || { low: {}, high: {}, samples: "", seed: "" };
    const rows = $("ranges-rows");
    rows.replaceChildren();
    for (const { key, label } of rangedInputs(shapeKeys)) {
      const group = document.createElement("fieldset");
      group.className = "range-row";
      group.dataset.key = key;
      const legend = document.createElement("legend");
      legend.textContent = label;
      group.append(legend, textField(`range-low-${key}`, "Low", (s.low || {})[key], `${label}, low`),
        textField(`range-high-${key}`, "High", (s.high || {})[key], `${label}, high`));
      rows.append(group);
    }
    $("range-samples").value = s.samples || "";
    $("range-seed").value = s.seed || "";
  }

  // The settings typed in the dialog: blank ends are left out, as a case keeps them.
  function readDialog() {
    const settings = { low: {}, high: {}, samples: $("range-samples").value, seed: $("range-seed").value };
    for (const row of document.querySelectorAll(".range-row")) {
      const key = row.dataset.key;
      const low = $(`range-low-${key}`).value, high = $(`range-high-${key}`).value;
      if (low !== "") settings.low[key] = low;
      if (high !== "") settings.high[key] = high;
    }
    return settings;
  }

  // Wires the Ranges dialog to `form` and the engine's form description.
  ns.setUpRanges = function (form, info) {
    const dialog = $("ranges");
    let run = null;

    function showProgress(done, total) {
      const bar = $("range-progress");
      bar.max = total;
      bar.value = done;
      $("range-status").textContent = `${done} of ${total}`;
    }

    function finish() {
      run = null;
      $("range-running").hidden = true;
      $("range-run").disabled = false;
    }

    $("tools-ranges").addEventListener("click", () => {
      fillDialog(form.read().ranges, info.shapes[form.read().inputs.shape] || []);
      $("range-running").hidden = true;
      dialog.showModal();
    });
    const cancel = () => {
      if (run) run.cancel();
      finish();
    };
    $("range-close").addEventListener("click", () => {
      cancel();
      dialog.close();
    });
    // Escape closes the dialog: a run in it stops with it.
    dialog.addEventListener("close", cancel);
    $("range-cancel").addEventListener("click", cancel);
    $("range-run").addEventListener("click", async () => {
      form.keep("ranges", readDialog());
      $("range-run").disabled = true;
      $("range-running").hidden = false;
      showProgress(0, 1);
      const mine = (run = ns.runInWorker("range", [JSON.stringify(form.read())], showProgress));
      let answer;
      try {
        answer = await mine.answer;
      } catch (e) {
        if (run === mine) finish();
        if (!e.cancelled) {
          dialog.close();
          ns.alertBox({ title: "Error", text: e.message });
        }
        return;
      }
      finish();
      if (answer.error) return ns.alertBox(answer.error);
      dialog.close();
      ns.showRange(answer);
    });
  };

  // Shows a range's answer ({lines: [{name, label, value}]}) in the panel.
  ns.showRange = function (answer) {
    ns.fillLines($("range-lines"), answer.lines);
    $("range-results").hidden = false;
  };
})(solmetPage);
