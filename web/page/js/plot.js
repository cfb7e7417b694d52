// The profile plot of the results panel, hand-drawn SVG: peak concentration
// of the retardant's plume against distance downstream of the drop, the
// toxicity value as a dashed line, the affected reach shaded from the drop to
// its end (its extension past the crossing of the toxicity value shaded
// apart), the confluences where the stream enters a higher order, and the
// field relation's peak (Jobson 1996) as the window draws it: dashed, dotted
// where extrapolated beyond the tracer data, dash-dot where capped at C0.
"use strict";

(function (ns) {
  const M = { left: 70, right: 18, top: 34, bottom: 52 };
  const SVG_NS = "http://www.w3.org/2000/svg";

  // An axis over [lo, hi] mapped to pixels [p0, p1]: logarithmic when the
  // values span a decade or more (both ends > 0), else linear.
  function axis(lo, hi, p0, p1, logFrom) {
    const log = lo > 0 && hi / lo >= 10 && logFrom !== false;
    let a = lo, b = hi;
    if (log) {
      a = Math.pow(10, Math.floor(Math.log10(lo) * 4) / 4);
      b = Math.pow(10, Math.ceil(Math.log10(hi) * 4) / 4);
    } else {
      if (a === b) { a = a > 0 ? 0 : a - 1; b = b + 1; }
      if (a > 0 && a < (b - a)) a = 0;
      const step = niceStep((b - a) / 5);
      a = Math.floor(a / step) * step;
      b = Math.ceil(b / step) * step;
    }
    const f = log ? Math.log10 : (v) => v;
    const fa = f(a), fb = f(b);
    const at = (v) => p0 + ((f(v) - fa) / (fb - fa)) * (p1 - p0);
    return { log, lo: a, hi: b, at, ticks: log ? logTicks(a, b) : linearTicks(a, b) };
  }

  function niceStep(raw) {
    const e = Math.pow(10, Math.floor(Math.log10(raw)));
    const m = raw / e;
    return (m <= 1 ? 1 : m <= 2 ? 2 : m <= 5 ? 5 : 10) * e;
  }

  function linearTicks(a, b) {
    const step = niceStep((b - a) / 5);
    const out = [];
    for (let v = a; v <= b + step / 1e6; v += step) out.push(Number(v.toPrecision(12)));
    return out;
  }

  // Powers of ten within [a, b]; with 2 and 5 between them when the axis
  // spans under three decades, so that it always has a few labels.
  function logTicks(a, b) {
    const out = [];
    const few = Math.log10(b / a) < 3;
    for (let e = Math.floor(Math.log10(a)); e <= Math.ceil(Math.log10(b)); e++) {
      for (const m of few ? [1, 2, 5] : [1]) {
        const v = m * Math.pow(10, e);
        if (v >= a * 0.999 && v <= b * 1.001) out.push(Number(v.toPrecision(12)));
      }
    }
    return out;
  }

  // A tick's label: plain decimals with thousands grouped, an exponent
  // beyond a million or below a thousandth.
  function tickText(v) {
    if (v !== 0 && (Math.abs(v) >= 1e6 || Math.abs(v) < 1e-3)) return v.toExponential(0).replace("e+", "e");
    return Number(v.toPrecision(6)).toLocaleString("en-US", { maximumFractionDigits: 6 });
  }

  function el(name, attrs, text) {
    const node = document.createElementNS(SVG_NS, name);
    for (const [k, v] of Object.entries(attrs || {})) node.setAttribute(k, String(v));
    if (text !== undefined) node.textContent = text;
    return node;
  }

  const finite = (v) => typeof v === "number" && Number.isFinite(v);

  // An empty chart `id` (unique on the page) of W x H with the scales for
  // values xs and ys, its grid, ticks, heading and axis titles; the caller
  // draws into chart.area (clipped to the plotting box) and then calls
  // chart.done().
  function chart(id, { W, H, heading, xTitle, yTitle, xs, ys, xPad = 1.05, yPad = 1.1, xLinear = false, yFrom0 = false }) {
    const xlo = xs.length ? Math.min(...xs) : 1, xhi = xs.length ? Math.max(...xs) : 10;
    const ylo = ys.length ? Math.min(...ys) : 0.1, yhi = ys.length ? Math.max(...ys) : 1000;
    const X = axis(xLinear ? Math.min(0, xlo) : xlo, xhi * xPad, M.left, W - M.right, xLinear ? false : undefined);
    const Y = axis(yFrom0 ? 0 : ylo, yhi * yPad, H - M.bottom, M.top);
    const left = M.left, right = W - M.right, top = M.top, bottom = H - M.bottom;

    const svg = el("svg", { viewBox: `0 0 ${W} ${H}`, role: "img", "aria-labelledby": `${id}-title ${id}-desc`, class: "chart", id });
    svg.append(el("title", { id: `${id}-title` }, heading));
    const desc = el("desc", { id: `${id}-desc` });
    svg.append(desc);
    svg.append(el("text", { x: W / 2, y: 18, class: "plot-heading", "text-anchor": "middle" }, heading));
    const clip = el("clipPath", { id: `${id}-area` });
    clip.append(el("rect", { x: left, y: top, width: right - left, height: bottom - top }));
    const defs = el("defs");
    defs.append(clip);
    svg.append(defs);

    const grid = el("g", { class: "grid" });
    const labels = el("g", { class: "tick-labels" });
    for (const t of X.ticks) {
      const x = X.at(t);
      grid.append(el("line", { x1: x, x2: x, y1: top, y2: bottom }));
      labels.append(el("text", { x, y: bottom + 16, "text-anchor": "middle" }, tickText(t)));
    }
    for (const t of Y.ticks) {
      const y = Y.at(t);
      grid.append(el("line", { x1: left, x2: right, y1: y, y2: y }));
      labels.append(el("text", { x: left - 6, y: y + 4, "text-anchor": "end" }, tickText(t)));
    }
    svg.append(grid);
    const area = el("g", { "clip-path": `url(#${id}-area)` });
    svg.append(area);

    return {
      svg, area, X, Y, left, right, top, bottom,
      // A curve through points [[x, y]...], of class `cls` ("curve").
      curve(pts, cls) {
        if (pts.length)
          area.append(el("path", { class: cls || "curve", d: pts.map((p, i) => `${i ? "L" : "M"}${X.at(p[0]).toFixed(1)},${Y.at(p[1]).toFixed(1)}`).join("") }));
      },
      // The toxicity value's dashed line and its label.
      toxicity(Ct, label) {
        if (!(finite(Ct) && Ct > 0)) return;
        const y = Y.at(Ct);
        area.append(el("line", { class: "toxicity-line", x1: left, x2: right, y1: y, y2: y }));
        // At the left, where the falling curve is still far above it.
        area.append(el("text", { class: "mark-label", x: left + 4, y: y - 5, "text-anchor": "start" }, label || ""));
      },
      // A vertical mark at x with its label at the foot of the plot.
      mark(x, cls, label) {
        const px = X.at(x);
        area.append(el("line", { class: cls, x1: px, x2: px, y1: top, y2: bottom }));
        const rightHalf = px > (left + right) / 2;
        if (label) area.append(el("text", { class: "mark-label", x: rightHalf ? px - 4 : px + 4, y: bottom - 6, "text-anchor": rightHalf ? "end" : "start" }, label));
      },
      done(description) {
        desc.textContent = description;
        svg.append(el("rect", { class: "frame", x: left, y: top, width: right - left, height: bottom - top }));
        svg.append(labels);
        svg.append(el("text", { class: "axis-title", x: (left + right) / 2, y: H - 10, "text-anchor": "middle" }, xTitle + (X.log ? ", log scale" : "")));
        svg.append(el("text", { class: "axis-title", x: 14, y: (top + bottom) / 2, "text-anchor": "middle", transform: `rotate(-90 14 ${(top + bottom) / 2})` }, yTitle + (Y.log ? ", log scale" : "")));
        return svg;
      },
    };
  }

  // The size a plot is drawn at for `width`, the CSS pixels it is shown at
  // (320 to 640 drawn, then scaled), so that its words keep their size on a
  // phone.
  function size(width) {
    const W = Math.round(Math.min(640, Math.max(320, width || 640)));
    return { W, H: W < 480 ? 300 : 360 };
  }

  // The plot of `profile` (the engine's panel profile: distances_ft,
  // peaks_mg_l, confluences, Ct_mg_l, reach_ft, crossing_ft) as an <svg>
  // element. `words` gives the labels' texts as the form shows them:
  // {toxicity: "toxicity value 100 mg/L", reach: "affected reach 2,345 ft"}.
  ns.profilePlot = function (profile, words, width) {
    const pts = [];
    const n = Math.min(profile.distances_ft.length, profile.peaks_mg_l.length);
    for (let i = 0; i < n; i++) {
      const x = profile.distances_ft[i], y = profile.peaks_mg_l[i];
      if (finite(x) && x > 0 && finite(y) && y > 0) pts.push([x, y]);
    }
    const Ct = profile.Ct_mg_l, reach = profile.reach_ft;
    const hasReach = finite(reach) && reach > 0;
    const confluences = (profile.confluences || []).filter((c) => finite(c.distance_ft) && c.distance_ft > 0);
    // The field curve's points with their kinds ("w", "x", "c").
    const field = profile.field || { distances_ft: [], peaks_mg_l: [], kinds: "" };
    const fpts = [];
    for (let i = 0; i < field.kinds.length; i++) {
      const x = field.distances_ft[i], y = field.peaks_mg_l[i];
      if (finite(x) && x > 0 && finite(y) && y > 0) fpts.push([x, y, field.kinds[i]]);
    }
    const xs = pts.concat(fpts).map((p) => p[0]), ys = pts.concat(fpts).map((p) => p[1]);
    if (hasReach) xs.push(reach);
    for (const c of confluences) xs.push(c.distance_ft);
    if (finite(Ct) && Ct > 0) ys.push(Ct);
    const c = chart("profile-plot", { ...size(width), heading: "Peak concentration along the stream",
      xTitle: "Distance downstream of the drop (feet)", yTitle: "Peak concentration (mg/L)", xs, ys });

    // The affected reach: from the drop to its end, its extension apart.
    if (hasReach) {
      const crossing = profile.crossing_ft;
      const extended = finite(crossing) && crossing > 0 && crossing < reach;
      const aboveTo = extended ? crossing : reach;
      c.area.prepend(el("rect", { class: "reach-zone", x: c.left, y: c.top, width: Math.max(0, c.X.at(aboveTo) - c.left), height: c.bottom - c.top }));
      if (extended)
        c.area.append(el("rect", { class: "reach-extension", x: c.X.at(crossing), y: c.top, width: Math.max(0, c.X.at(reach) - c.X.at(crossing)), height: c.bottom - c.top }));
    }
    for (const k of confluences) {
      const x = c.X.at(k.distance_ft);
      c.area.append(el("line", { class: "confluence", x1: x, x2: x, y1: c.top, y2: c.bottom }));
      c.area.append(el("text", { class: "confluence-label", x: x + 4, y: c.top + 4, transform: `rotate(90 ${x + 4} ${c.top + 4})` }, `order ${k.order}`));
    }
    c.curve(pts);
    // The field curve in stretches of one kind, each starting where the last
    // ended: one unbroken curve whose dashes say how far it holds.
    let from = 0;
    for (let i = 1; i <= fpts.length; i++) {
      if (i < fpts.length && fpts[i][2] === fpts[from][2]) continue;
      const run = fpts.slice(from, i + (i < fpts.length ? 1 : 0));
      if (run.length > 1) c.curve(run, "field " + fpts[from][2]);
      from = i;
    }
    if (fpts.length > 1) {
      const kinds = fpts.map((p) => p[2]).join("");
      const text = "Field data (Jobson 1996)" + (kinds.includes("x") ? "; dotted: extrapolated" : "") + (kinds.includes("c") ? "; dash-dot: capped at C0" : "");
      const end = fpts[fpts.length - 1];
      c.area.append(el("text", { class: "field-label", x: c.X.at(end[0]) - 4, y: c.Y.at(end[1]) - 6, "text-anchor": "end" }, text));
    }
    c.toxicity(Ct, words.toxicity);
    if (hasReach) c.mark(reach, "reach-end", words.reach);
    return c.done([words.toxicity, words.reach].filter(Boolean).join("; "));
  };

  // The plot of a point's `history` (the engine's: times_s, conc_mg_l,
  // Ct_mg_l, arrival_s and clear_s when the point goes above Ct): the
  // concentration against time in hours since the drop, the toxicity line,
  // the time above it shaded. `words.toxicity` labels the line.
  ns.historyPlot = function (history, words, width) {
    const pts = [];
    const n = Math.min(history.times_s.length, history.conc_mg_l.length);
    for (let i = 0; i < n; i++) {
      const t = history.times_s[i], v = history.conc_mg_l[i];
      if (finite(t) && finite(v) && v >= 0) pts.push([t / 3600, v]);
    }
    const Ct = history.Ct_mg_l;
    const ys = pts.map((p) => p[1]);
    if (finite(Ct) && Ct > 0) ys.push(Ct);
    const c = chart("history-plot", { ...size(width), heading: "Concentration at the point of interest",
      xTitle: "Time since the drop (hours)", yTitle: "Concentration (mg/L)", xs: pts.map((p) => p[0]), ys,
      xPad: 1.02, xLinear: true, yFrom0: true });
    const a = history.arrival_s, z = history.clear_s;
    if (finite(a) && finite(z) && z > a)
      c.area.prepend(el("rect", { class: "reach-zone", x: c.X.at(a / 3600), y: c.top, width: Math.max(0, c.X.at(z / 3600) - c.X.at(a / 3600)), height: c.bottom - c.top }));
    c.curve(pts);
    c.toxicity(Ct, words.toxicity);
    return c.done(words.toxicity || "");
  };

  ns.plotAxis = axis; // for the tests of the scales
})(solmetPage);
