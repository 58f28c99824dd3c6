// The playground: one call answered and explained as it is typed, and a catalogue answered and linted.
// The calls run in worker.js; this thread only shows their answers, in bounded pieces.
import { fitFields, initCall, showFailure, texts, updateCall } from './call-view.js';
import { initCatalogue, updateCatalogue } from './catalogue-view.js';
import { fragment, keepTextsOnNavigation, namedPane, restore, showPane, updateShare } from './state.js';
import { $, field } from './util.js';

const defaults = {
  candidate: 'Foo-2.0',
  installed: 'Bar-1.0,7,Foo-1.0',
  kind: 'ADD-IN',
  catalogue: [
    'CORE 2.9.12&BASE 1.1.0\tBASE 1.1.5\tSYSTEM',
    'CORE 2.10.3&BASE 1.1.0\tCORE 2.9.12\tSYSTEM_UPDATESCHECK',
    'OPTA-1.20=on&CORE 2.50\tOPTB-3.00=ON&CORE 2.00,=OFF,OPTA-1.10=ON\tOPTION',
    'Foo-1.2& Base 3\tFoo-1.1&Base 4\tADD-IN',
  ].join('\n'),
};

// The page cannot answer without its module: it says why, in place of answers that never come.
function cannotLoad(why) {
  $('load-failure').hidden = false;
  $('load-failure-why').textContent = why;
  delete document.documentElement.dataset.busy;
}

// One request at a time goes to the worker; texts typed meanwhile wait for its answer, and only the
// latest of them are sent. The page is busy (data-busy) until the latest texts are answered.
const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
let workerReady = false;
let inFlight = null;
let callWaiting = false;
let catalogueWaiting = false;
let sharePending = null;

function send() {
  if (!workerReady || inFlight !== null || (!callWaiting && !catalogueWaiting)) return;
  inFlight = { texts: texts(), catalogue: catalogueWaiting ? field.catalogue.value : undefined };
  worker.postMessage({
    call: callWaiting ? [inFlight.texts.candidate, inFlight.texts.installed, inFlight.texts.kind] : undefined,
    catalogue: inFlight.catalogue,
  });
  callWaiting = false;
  catalogueWaiting = false;
}

worker.onmessage = ({ data }) => {
  if (data.unloaded) {
    cannotLoad(data.unloaded);
    return;
  }
  if (data.ready) {
    workerReady = true;
    $('version').textContent = data.version;
    send();
    return;
  }
  const request = inFlight;
  inFlight = null;
  // An answer to texts changed since is not shown: the newer texts go next.
  if (data.call && !callWaiting) updateCall(request.texts, data.call);
  if (data.catalogue && !catalogueWaiting) updateCatalogue(request.catalogue, data.catalogue);
  if (callWaiting || catalogueWaiting) {
    send();
  } else {
    delete document.documentElement.dataset.busy;
    document.documentElement.dataset.ready = 'true';
  }
};

worker.onerror = (event) => {
  if (workerReady) showFailure(`the page's worker failed: ${event.message}`);
  else cannotLoad(`its worker did not start${event.message ? `: ${event.message}` : ''}.`);
};

function schedule(call, catalogue) {
  callWaiting ||= call;
  catalogueWaiting ||= catalogue;
  document.documentElement.dataset.busy = 'true';
  send();
  clearTimeout(sharePending);
  sharePending = setTimeout(updateShare, 250);
}

initCall(() => schedule(true, false));
initCatalogue(() => schedule(false, true));
keepTextsOnNavigation(document.querySelectorAll('nav a[href^="#"]'));

$('copy-link').addEventListener('click', async () => {
  updateShare();
  const address = $('share').href;
  if (!address) return;
  try {
    await navigator.clipboard.writeText(address);
    $('share-note').textContent = 'Link copied.';
  } catch {
    $('share-note').textContent = 'Copy the link from the address bar.';
  }
});

// The address changed by hand or by the history: its texts, or for a pane's name the texts put back.
window.addEventListener('hashchange', () => {
  if (location.hash === fragment()) return;
  const pane = namedPane();
  if (restore()) {
    fitFields();
    schedule(true, true);
  } else if (pane) {
    updateShare();
    showPane(pane);
  }
});

const pane = namedPane();
if (!restore()) for (const which of Object.keys(defaults)) field[which].value = defaults[which];
fitFields();
updateShare();
if (pane) showPane(pane);
schedule(true, true);
