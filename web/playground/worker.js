// The playground's calls, off the page's thread: a long text may take a while, and typing goes on meanwhile.
import * as brimsel from './module/brimsel.js';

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

self.postMessage({ ready: true });
