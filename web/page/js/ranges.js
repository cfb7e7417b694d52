// The uncertainty range: a low and a high beside each input the user
// estimates by eye (the chosen shape's dimensions, the application rate, the
// stream's width, depth, velocity and slope), the number of samples and the
// seed, kept in the case as typed. The engine judges them and runs the
// samples, in a worker: a progress bar, and Cancel stops it at once.
"use strict";

(function (ns) {
  const $ = (id) => document.getElementById(id);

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

  function fixedLine(label, value) {
    const p = document.createElement("p");
    p.className = "range-fixed";
    p.textContent = `${label}: ${value}`;
    return p;
  }

  // Fills the Ranges dialog from the engine's range form `rf`: a row per
  // input it may vary (its label, its text on the form, the low and high the
  // case keeps), the fixed product and toxicity value, samples and seed.
  function fillDialog(rf) {
    const rows = $("ranges-rows");
    rows.replaceChildren();
    const low = rf.settings.low || {}, high = rf.settings.high || {};
    for (const { key, label, text } of rf.inputs) {
      const group = document.createElement("fieldset");
      group.className = "range-row";
      group.dataset.key = key;
      const legend = document.createElement("legend");
      legend.textContent = label;
      const onForm = document.createElement("p");
      onForm.className = "range-on-form";
      onForm.textContent = `On the form: ${text === "" ? "(empty)" : text}`;
      group.append(legend, onForm, textField(`range-low-${key}`, "Low", low[key], `${label}, low`),
        textField(`range-high-${key}`, "High", high[key], `${label}, high`));
      rows.append(group);
    }
    $("ranges-fixed").replaceChildren(fixedLine("Product (fixed)", rf.product_name),
      fixedLine("Toxicity value (mg/L, fixed)", rf.toxicity));
    $("range-samples").value = rf.settings.samples || "";
    $("range-seed").value = rf.settings.seed || "";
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

  // Wires the Ranges dialog to `form` and `engine`.
  ns.setUpRanges = function (form, engine) {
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
      const rf = engine.rangeForm(form.read());
      if (rf.error) return ns.alertBox(rf.error);
      fillDialog(rf);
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
      // A refusal, or every input fixed: said in a box, the dialog stays open
      // for the user to mend.
      if (answer.error || answer.info) return ns.alertBox(answer.error || answer.info);
      dialog.close();
      ns.showRange(answer);
    });
  };

  // Shows a range's answer ({lines: [{name, label, value}]}) in the panel.
  ns.showRange = function (answer) {
    ns.fillLines($("range-lines"), answer.lines);
    $("range-results").hidden = false;
    if (ns.pointsTable) ns.pointsTable.refresh(answer.points || null);
  };
})(solmetPage);
