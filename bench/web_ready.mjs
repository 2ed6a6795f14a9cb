// How long a student waits for the browser edition: from the start of the navigation to
// the module compiled, the lab started and the canvas first drawn, from a local server
// with the browser's cache off (a first visit). The baseline, measured in the same run
// and the same browser: a page that only fetches the same module's bytes and draws a
// canvas, i.e. the transfer without compiling or starting anything. Median of 7 each,
// alternating. Goal: the page ready in under 1000 ms.
//   node bench/web_ready.mjs DIST
import { launch } from '../tests/web/cdp.mjs';
import { serve } from '../tests/web/serve.mjs';

const dist = process.argv[2];
if (!dist) {
  console.error('usage: node bench/web_ready.mjs DIST');
  process.exit(2);
}
const BASELINE = `<!doctype html><canvas id="c" width="1100" height="700"></canvas><script>
fetch('parlek-web.wasm').then((r) => r.arrayBuffer()).then((b) => {
  const g = document.getElementById('c').getContext('2d');
  g.fillStyle = '#ffffe1'; g.fillRect(0, 0, 1100, 700); g.fillText(String(b.byteLength), 10, 10);
  requestAnimationFrame(() => { window.parlekReady = performance.now(); document.body.dataset.ready = 'true'; });
});</script>`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serve(dist, { '/baseline.html': BASELINE });
const base = `http://127.0.0.1:${server.address().port}/`;
const page = await launch();
let failed = false;
try {
  await page.send('Page.enable');
  await page.send('Runtime.enable');
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1100, height: 760,
    deviceScaleFactor: 1, mobile: false });
  const ready = async (url) => {
    // The page before answers "old" until the next one replaces it.
    await page.eval(`document.body && (document.body.dataset.ready = 'old')`);
    await page.send('Page.navigate', { url });
    await page.until(`document.body?.dataset.ready === 'true'`, url, 60000);
    return page.eval('window.parlekReady');
  };
  await ready(`${base}baseline.html`);  // the browser's own first start is not the page's
  await ready(base);
  const pageMs = [];
  const baseMs = [];
  for (let i = 0; i < 7; ++i) {
    pageMs.push(await ready(base));
    baseMs.push(await ready(`${base}baseline.html`));
  }
  const p = median(pageMs);
  const b = median(baseMs);
  const row = (a, c, d, e, f, g) => console.log(
    `${a.padEnd(34)} ${c.padEnd(30)} ${d.padStart(12)} ${e.padStart(12)} ${f.padStart(8)}  ${g}`);
  row('measured', 'baseline', 'measured', 'baseline', 'ratio', 'goal');
  row('page ready (browser, no cache)', 'module fetched, canvas drawn', `${p.toFixed(0)}ms`,
    `${b.toFixed(0)}ms`, (p / b).toFixed(2), 'page < 1000 ms');
  failed = !(p < 1000);
} finally {
  await page.close();
  server.close();
}
if (failed) {
  console.error('the page took 1 s or more to be ready');
  process.exit(1);
}
