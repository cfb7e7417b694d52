// The table of points of interest: towns' intakes, hatcheries, anything
// downstream someone must be told about. Names and distances are the
// user's, typed in the table's first two columns and kept in the case as
// typed; every other cell, the headers, the note under the table and a
// distance's mark are the engine's, for the calculation shown (and the
// range's extremes there after a range run).
"use strict";

(function (ns) {
  const $ = (id) => document.getElementById(id);

  // Wires the table to `engine` and `form`. Returns {refresh(extremes)}: the
  // table again for the form as it stands (after a step, an edit, a range
  // run with its "points", or null when the range is gone).
  ns.setUpPoints = function (engine, form) {
    const body = $("points-body");
    let extremes = null;
    $("points").hidden = false;

    const points = () => (form.read().points_of_interest || []).map((p) => ({ name: p.name || "", at: p.at || "" }));
    const keep = (list) => {
      form.keep("points_of_interest", list);
      refresh();
    };

    function cellInput(i, part, label, value) {
      const input = document.createElement("input");
      input.className = "input";
      input.id = `point-${i}-${part}`;
      input.value = value;
      input.setAttribute("aria-label", `${label}, point ${i + 1}`);
      if (part === "at") input.inputMode = "decimal";
      input.addEventListener("input", () => {
        const list = points();
        list[i][part] = input.value;
        keep(list);
      });
      return input;
    }

    function newRow(i, headers) {
      const tr = document.createElement("tr");
      for (let j = 0; j < headers.length; j++) {
        const cell = document.createElement(j === 0 ? "th" : "td");
        if (j === 0) cell.scope = "row";
        cell.dataset.label = headers[j];
        tr.append(cell);
      }
      tr.cells[0].append(cellInput(i, "name", headers[0], ""));
      tr.cells[1].append(cellInput(i, "at", headers[1], ""));
      const mark = document.createElement("p");
      mark.className = "field-mark";
      mark.id = `point-${i}-mark`;
      mark.hidden = true;
      tr.cells[1].append(mark);
      tr.cells[1].firstChild.setAttribute("aria-describedby", mark.id);
      const remove = document.createElement("td");
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = "Remove";
      button.setAttribute("aria-label", `Remove point ${i + 1}`);
      button.addEventListener("click", () => {
        const list = points();
        list.splice(i, 1);
        keep(list);
        const next = $(`point-${Math.min(i, list.length - 1)}-name`);
        (next || $("points-add")).focus();
      });
      remove.append(button);
      tr.append(remove);
      return tr;
    }

    function refresh(withExtremes) {
      if (withExtremes !== undefined) extremes = withExtremes;
      const list = points();
      const answer = engine.pointsTable(form.read(), extremes);
      if (answer.error) {
        $("points-note").textContent = answer.error.text;
        return;
      }
      const headers = answer.headers;
      const head = document.createElement("tr");
      for (const h of [...headers, ""]) {
        const th = document.createElement("th");
        th.scope = "col";
        th.textContent = h;
        head.append(th);
      }
      $("points-head").replaceChildren(head);
      // Rows are rebuilt only when their number or columns change, so that
      // the field being typed in keeps the focus.
      if (body.rows.length !== list.length || (body.rows[0] && body.rows[0].cells.length !== headers.length + 1))
        body.replaceChildren(...list.map((_, i) => newRow(i, headers)));
      list.forEach((p, i) => {
        const tr = body.rows[i];
        const name = tr.cells[0].firstChild, at = tr.cells[1].firstChild;
        if (name.value !== p.name) name.value = p.name;
        if (at.value !== p.at) at.value = p.at;
        for (let j = 0; j < headers.length; j++) tr.cells[j].dataset.label = headers[j];
        const cells = answer.rows[i] || [];
        for (let j = 2; j < headers.length; j++) tr.cells[j].textContent = cells[j] ?? "";
        const mark = answer.marks[i] || "";
        at.classList.toggle("marked", mark !== "");
        if (mark) at.setAttribute("aria-invalid", "true");
        else at.removeAttribute("aria-invalid");
        at.title = mark;
        const note = $(`point-${i}-mark`);
        note.textContent = mark;
        note.hidden = mark === "";
      });
      $("points-note").textContent = list.length ? answer.note : "";
    }

    $("points-add").addEventListener("click", () => {
      const list = points();
      list.push({ name: "", at: "" });
      keep(list);
      $(`point-${list.length - 1}-name`).focus();
    });
    return { refresh };
  };
})(solmetPage);
