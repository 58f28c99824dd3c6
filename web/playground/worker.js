// The playground's calls, off the page's thread: a long text may take a while, and typing goes on meanwhile.
let brimsel;

function attempt(work) {
  try {
    return work();
  } catch (failure) {
    return { failure: failure.message };
  }
}

self.onmessage = ({ data }) => {
  const reply = { id: data.id };
  if (data.call) {
    const [candidate, installed, kind] = data.call;
    reply.call = attempt(() => ({
      explanation: brimsel.explain(candidate, installed, kind),
      findings: brimsel.lintCall(candidate, installed, kind),
    }));
  }
  if (data.catalogue !== undefined)
    reply.catalogue = attempt(() => ({ batch: brimsel.batch(data.catalogue), lint: brimsel.lint(data.catalogue) }));
  self.postMessage(reply);
};

// The module fetches brimsel.wasm as it loads: a page opened from disk, or a host without it, gets no module.
try {
  brimsel = await import('./module/brimsel.js');
  self.postMessage({ ready: true, version: brimsel.version() });
} catch (failure) {
  self.postMessage({ unloaded: `the module did not load: ${failure.message}` });
}
