// Long runs (the uncertainty range's hundreds of calculations) go to a Web
// Worker, so that the page stays live, shows their progress and can stop
// them. The worker is made from the engine's own inlined script through a
// Blob URL: a page opened from file:// has no second file to load one from.
"use strict";

(function (ns) {
  // What runs in the worker after the engine's script: one call of the
  // engine's routine `name` with `args`, its progress (done, total) posted
  // as it goes, then its JSON answer.
  const BODY = `
self.onmessage = async (e) => {
  const { name, args, progress, wasmBinary } = e.data;
  try {
    const m = await SolmetEngine({ wasmBinary });
    const extra = progress ? [(done, total) => self.postMessage({ progress: [done, total] })] : [];
    self.postMessage({ answer: m[name](...args, ...extra) });
  } catch (err) {
    self.postMessage({ failed: String(err && err.message ? err.message : err) });
  }
};`;

  let url = null;
  function workerUrl() {
    if (!url) {
      const engine = document.getElementById("engine").textContent;
      url = URL.createObjectURL(new Blob([engine, BODY], { type: "text/javascript" }));
    }
    return url;
  }

  // Runs engine routine `name` on `args` (texts) in a new worker. With
  // `onProgress`, the routine is given a progress callback as its last
  // argument and `onProgress(done, total)` hears of it. Returns {answer: a
  // promise of the parsed answer (rejected when the run fails or is
  // cancelled), cancel(): stops the worker at once}.
  ns.runInWorker = function (name, args, onProgress) {
    const worker = new Worker(workerUrl());
    let settle;
    const answer = new Promise((resolve, reject) => {
      settle = { resolve, reject };
      worker.onmessage = (e) => {
        if (e.data.progress) {
          if (onProgress) onProgress(...e.data.progress);
          return;
        }
        worker.terminate();
        if ("answer" in e.data) resolve(JSON.parse(e.data.answer));
        else reject(new Error(e.data.failed));
      };
      worker.onerror = (e) => {
        worker.terminate();
        reject(new Error(e.message || "The calculation stopped."));
      };
    });
    // The module's bytes go with the call: the engine's script in the
    // worker holds none of its own.
    ns.engineModule().then(
      (wasmBinary) => worker.postMessage({ name, args, progress: Boolean(onProgress), wasmBinary }),
      (e) => settle.reject(e));
    return {
      answer,
      cancel() {
        worker.terminate();
        const e = new Error("cancelled");
        e.cancelled = true;
        settle.reject(e);
      },
    };
  };
})(solmetPage);
