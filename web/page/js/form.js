// Steps 1 and 2 of the form: the page's state is a case document (the .solmet
// file's own format), read from the fields and written back into them. What
// a change empties, what a field's text is marked for, and every result come
// from the engine; the form only carries them out.
"use strict";

(function (ns) {
  const $ = (id) => document.getElementById(id);

  // The form over the page's fields, with the engine's form() description
  // `info` ({products, shapes, clears, needs, ...}). `onCleared(keys)` hears
  // of every result the form empties (the results panel goes with the reach).
  ns.makeForm = function (engine, info, onCleared) {
    const inputs = [...document.querySelectorAll("input[data-key]")];
    const results = [...document.querySelectorAll("input[data-result]")];
    const shape = $("shape"), product = $("product");
    // What the page keeps of an opened case without a field of its own (the
    // incident, the points of interest, the ranges), so that Save keeps it.
    let kept = {};

    // Accessible descriptions: the .ui's text of the field, then its mark.
    for (const field of [...inputs, ...results, $("mix_ratio"), $("toxicity")]) {
      const ids = [];
      if (field.dataset.description) {
        const d = document.createElement("span");
        d.id = field.id + "-about";
        d.className = "visually-hidden";
        d.textContent = field.dataset.description;
        field.after(d);
        ids.push(d.id);
      }
      if (field.dataset.key) {
        const mark = document.createElement("p");
        mark.id = field.id + "-mark";
        mark.className = "field-mark";
        mark.hidden = true;
        field.parentElement.append(mark);
        ids.push(mark.id);
      }
      if (ids.length) field.setAttribute("aria-describedby", ids.join(" "));
    }

    // The product list: item i is the engine's product i (0 the placeholder,
    // which keeps the form file's text when the engine names it "").
    const placeholder = product.options.length ? product.options[0].text : "";
    product.replaceChildren(
      ...info.products.map((p, i) => {
        const o = document.createElement("option");
        o.value = String(i);
        o.textContent = p.name || (i === 0 ? placeholder : "");
        return o;
      })
    );

    const shapeText = () => (shape.selectedIndex > 0 ? shape.options[shape.selectedIndex].text : "");
    const productIndex = () => Number(product.value) || 0;
    const productName = () => (productIndex() > 0 ? info.products[productIndex()].name : "");

    // Only the chosen shape's dimension fields are in use.
    function enableShapeFields() {
      const used = new Set(info.shapes[shapeText()] || []);
      for (const key of Object.values(info.shapes).flat()) {
        const field = $(key);
        field.disabled = !used.has(key);
      }
    }

    // The chosen product's figures; the start state (`start`: a new case,
    // or one opened with no product) has none.
    function showProduct(start) {
      const p = (!start && info.products[productIndex()]) || {};
      $("mix_ratio").value = p.mix_ratio_text || "";
      $("toxicity").value = p.toxicity_text || "";
    }

    // The red mark of `field` as the engine judges its text, or none.
    function mark(field) {
      const text = field.value;
      const sentence = text === "" ? "" : engine.fieldMark(field.dataset.key, text);
      const note = $(field.id + "-mark");
      field.classList.toggle("marked", sentence !== "");
      if (sentence) field.setAttribute("aria-invalid", "true");
      else field.removeAttribute("aria-invalid");
      field.title = sentence;
      note.textContent = sentence;
      note.hidden = sentence === "";
    }

    function setField(key, text) {
      const field = $(key);
      if (!field) return;
      field.value = text;
      if (field.dataset.key) mark(field);
    }

    // Empties what a user's change of `key` makes stale.
    function clearFor(key) {
      const keys = info.clears[key] || [];
      for (const k of keys) setField(k, "");
      if (keys.length) onCleared(keys);
    }

    for (const field of inputs) {
      if (field.tagName !== "INPUT") continue;
      field.addEventListener("input", () => {
        clearFor(field.dataset.key);
        mark(field);
      });
    }
    shape.addEventListener("change", () => {
      clearFor("shape");
      enableShapeFields();
    });
    product.addEventListener("change", () => {
      clearFor("product");
      showProduct();
    });

    return {
      // The case document the fields hold now.
      read() {
        const doc = {
          format: "solmet-case",
          version: 1,
          program: info.program,
          inputs: { shape: shapeText(), product: productName() },
          incident: kept.incident || {},
          results: {},
        };
        for (const field of inputs) if (field.tagName === "INPUT") doc.inputs[field.dataset.key] = field.value;
        for (const field of results) if (field.value !== "") doc.results[field.dataset.result] = field.value;
        for (const k of ["point_of_interest_ft", "points_of_interest", "ranges"]) if (k in kept) doc[k] = kept[k];
        return doc;
      },
      // Fills the fields from case document `doc`, as the user left them;
      // nothing is cleared or warned about.
      fill(doc) {
        const inp = doc.inputs || {};
        const s = [...shape.options].findIndex((o, i) => i > 0 && o.text === inp.shape);
        shape.selectedIndex = s > 0 ? s : 0;
        const p = info.products.findIndex((q, i) => i > 0 && q.name === inp.product);
        product.value = String(p > 0 ? p : 0);
        enableShapeFields();
        showProduct(p <= 0);
        for (const field of inputs) if (field.tagName === "INPUT") setField(field.id, inp[field.dataset.key] || "");
        for (const field of results) field.value = (doc.results || {})[field.dataset.result] || "";
        kept = {};
        for (const k of ["incident", "point_of_interest_ft", "points_of_interest", "ranges"]) if (k in doc) kept[k] = doc[k];
      },
      // Writes an engine answer's shown results and empties its cleared ones.
      apply(answer) {
        for (const [k, v] of Object.entries(answer.shown || {})) setField(k, v);
        for (const k of answer.cleared || []) setField(k, "");
        if ((answer.cleared || []).length) onCleared(answer.cleared);
      },
      // Keeps part `key` of the case that has no field on the form (the
      // range's settings), for read() and Save.
      keep(key, value) {
        kept[key] = value;
      },
      // The chosen product, for the historic warning.
      product: () => info.products[productIndex()] || {},
      resultText: (key) => ($(key) ? $(key).value : ""),
    };
  };
})(solmetPage);
