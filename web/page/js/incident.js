// Edit, Incident Details…: who, what and where of the incident, all
// optional, kept in the case. The fields, their labels and examples, and
// what keeps a case from holding them (a latitude out of range, a text too
// long) are the engine's; the dialog marks the fields at fault and stays
// open until the case can keep them. The date and time of the drop puts the
// table of points of interest on the clock.
"use strict";

(function (ns) {
  const $ = (id) => document.getElementById(id);

  // `fields` is the engine's form().incident_fields; `onChange()` hears of
  // an accepted change (the points table's clock follows the drop time).
  ns.setUpIncident = function (engine, form, fields, onChange) {
    const dialog = $("incident");
    const box = $("incident-fields");
    for (const f of fields) {
      const field = document.createElement("div");
      field.className = "field";
      const label = document.createElement("label");
      label.htmlFor = `incident-${f.key}`;
      label.textContent = f.label;
      const input = document.createElement(f.key === "notes" ? "textarea" : "input");
      input.id = `incident-${f.key}`;
      input.dataset.incident = f.key;
      if (f.placeholder) input.placeholder = f.placeholder;
      field.append(label, input);
      box.append(field);
    }
    const inputs = () => [...box.querySelectorAll("[data-incident]")];

    function read() {
      return Object.fromEntries(inputs().map((i) => [i.dataset.incident, i.value]));
    }

    $("edit-incident").addEventListener("click", () => {
      const kept = form.read().incident || {};
      for (const i of inputs()) {
        i.value = kept[i.dataset.incident] || "";
        i.classList.remove("marked");
        i.removeAttribute("title");
        i.removeAttribute("aria-invalid");
      }
      $("incident-problem").hidden = true;
      dialog.showModal();
    });
    $("incident-cancel").addEventListener("click", () => dialog.close());
    $("incident-ok").addEventListener("click", () => {
      const incident = read();
      const doc = form.read();
      doc.incident = incident;
      const { problems } = JSON.parse(engine.incidentProblems(doc));
      for (const i of inputs()) {
        i.classList.remove("marked");
        i.removeAttribute("title");
        i.removeAttribute("aria-invalid");
      }
      for (const p of problems) {
        const i = $(`incident-${p.key}`);
        i.classList.add("marked");
        i.title = p.why;
        i.setAttribute("aria-invalid", "true");
      }
      const text = problems.map((p) => p.line).join("\n");
      $("incident-problem").textContent = text;
      $("incident-problem").hidden = text === "";
      if (text !== "") return;
      form.keep("incident", incident);
      dialog.close();
      onChange();
    });
  };
})(solmetPage);
