// The page on paper carries what the desktop's printed report does beside
// the form and the results panel: a heading with the program, the date and
// the case, the incident details, and the Assumptions and the Disclaimer in
// full. They are filled in just before printing, from the case as it stands.
"use strict";

(function (ns) {
  const $ = (id) => document.getElementById(id);

  // `info` is the engine's form() description; `form` the page's form.
  ns.setUpPrint = function (info, form) {
    function fill() {
      const doc = form.read();
      const incident = doc.incident || {};
      $("print-heading").textContent =
        `${info.program}, ${incident.name || "Untitled case"}, printed ${new Date().toLocaleString()}`;
      const lines = [];
      for (const f of info.incident_fields) {
        const text = incident[f.key] || "";
        if (text === "") continue;
        const dt = document.createElement("dt");
        dt.textContent = f.label;
        const dd = document.createElement("dd");
        dd.textContent = text;
        lines.push(dt, dd);
      }
      $("print-incident-lines").replaceChildren(...lines);
      $("print-incident").dataset.empty = lines.length ? "false" : "true";
      const texts = info.info
        .filter((t) => t.title !== "About")
        .map((t) => {
          const part = document.createElement("div");
          const h = document.createElement("h2");
          h.textContent = t.title;
          const p = document.createElement("p");
          p.className = "dialog-text";
          p.textContent = t.text;
          part.append(h, p);
          return part;
        });
      $("print-texts").replaceChildren(...texts);
    }
    window.addEventListener("beforeprint", fill);
    return { fill };
  };
})(solmetPage);
