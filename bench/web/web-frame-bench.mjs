// Frames per second of the web build in headless Chromium (WebGL2 on SwiftShader, the machine's
// CPU), against a page that only clears a WebGL2 canvas of the same size every frame: the
// floor of any page at that size on that renderer. Both are measured in one run, for a phone's
// screen in CSS pixels and pixel ratio (the game caps its drawing buffer's ratio; the clear page
// is given the buffer the game actually draws). Over the same seconds it also takes the CPU time
// of the browser's whole process tree (renderer, GPU process with SwiftShader, the rest), from
// /proc: a still level should cost about what clearing does. It also times the start:
// navigation to the first frame of the level (the loading screen goes in the frame that draws it)
// against navigation to the clear page's first frame at the game's buffer size, each in fresh
// pages after one visit of the game has warmed the browser's caches, median of a few.
//   node web-frame-bench.mjs SITE_DIR PLAYWRIGHT_CORE_INDEX [CSS_WxH] [RATIO] [SECONDS] [START_ROUNDS]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { pathToFileURL } from 'node:url';

const [siteArg, playwrightIndex, size = '361x801', ratioText = '3', secondsText = '6',
       roundsText = '5'] = process.argv.slice(2);
const site = path.resolve(siteArg);
const [cssW, cssH] = size.split('x').map(Number);
const ratio = Number(ratioText), seconds = Number(secondsText);
const { chromium } = await import(pathToFileURL(path.resolve(playwrightIndex)).href);

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
};
const clearPage = `<!doctype html><html><body style="margin:0;overflow:hidden">
<canvas id="c" style="width:100vw;height:100vh;display:block"></canvas><script>
const c = document.getElementById('c');
const gl = c.getContext('webgl2', { antialias: false });
let frames = 0;
window.frames_ = () => frames;
window.firstFrameAt_ = null;
window.setBuffer = (w, h) => { c.width = w; c.height = h; };
const asked = new URLSearchParams(location.search);
if (asked.has('w')) window.setBuffer(Number(asked.get('w')), Number(asked.get('h')));
function frame() { gl.viewport(0, 0, c.width, c.height); gl.clearColor(0.95, 0.92, 0.86, 1);
  gl.clear(gl.COLOR_BUFFER_BIT); if (frames++ === 0) window.firstFrameAt_ = performance.now();
  requestAnimationFrame(frame); }
requestAnimationFrame(frame);
</script></body></html>`;
const server = http.createServer((req, res) => {
  const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (rel === '/clear.html') {
    res.writeHead(200, { 'Content-Type': types['.html'] }).end(clearPage);
    return;
  }
  const file = path.join(site, rel === '/' ? 'index.html' : rel);
  if (!file.startsWith(path.resolve(site)) || !fs.existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
// CPU seconds used so far by every process below `root` (not `root` itself).
function treeCpuSeconds(root) {
  const tick = 100;  // USER_HZ on Linux
  const parent = new Map(), cpu = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try { stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8'); } catch { continue; }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(name), Number(f[1]));
    cpu.set(Number(name), (Number(f[11]) + Number(f[12])) / tick);
  }
  let total = 0;
  for (const [pid, seconds] of cpu) {
    for (let p = parent.get(pid) ?? 0; p > 1; p = parent.get(p) ?? 0)
      if (p === root) { total += seconds; break; }
  }
  return total;
}
// The browser is started by this process: its whole tree lies below this one.
const browserPid = process.pid;
// Frames per second and CPU share (100 = one core) of the browser tree while `page` runs.
async function fps(page, count) {
  const f0 = await page.evaluate(count);
  const c0 = treeCpuSeconds(browserPid);
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const f1 = await page.evaluate(count);
  const elapsed = (Date.now() - t0) / 1000;
  return { fps: (f1 - f0) / elapsed, cpu: (treeCpuSeconds(browserPid) - c0) / elapsed * 100 };
}
// Milliseconds from navigation to the first level frame of the game (when the loading screen
// is hidden) and to the clear page's first frame, in `rounds` fresh pages each, taken in turn
// so that both see the same machine load.
async function startTimes(context, rounds, buffer) {
  await context.addInitScript(() => {
    document.addEventListener('DOMContentLoaded', () => {
      const loading = document.getElementById('loading');
      if (!loading) return;
      new MutationObserver(() => {
        if (loading.hidden && window.firstFrameAt_ == null) window.firstFrameAt_ = performance.now();
      }).observe(loading, { attributes: true, attributeFilter: ['hidden'] });
    });
  });
  const game = [], clear = [];
  for (let r = 0; r < rounds; ++r) {
    const clearAddress = `${url}clear.html?w=${buffer[0]}&h=${buffer[1]}`;
    for (const [address, into] of [[url + '?level=0', game], [clearAddress, clear]]) {
      const page = await context.newPage();
      await page.goto(address);
      await page.waitForFunction(() => window.firstFrameAt_ != null, null, { timeout: 120000 });
      into.push(await page.evaluate(() => window.firstFrameAt_));
      await page.close();
    }
  }
  return [game, clear];
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const spread = (v) => `${Math.min(...v).toFixed(0)}-${Math.max(...v).toFixed(0)}`;
try {
  const context = await browser.newContext({
    viewport: { width: cssW, height: cssH }, deviceScaleFactor: ratio, hasTouch: true, isMobile: true,
  });
  const rounds = Math.max(1, Number(roundsText) || 5);
  const game = await context.newPage();
  await game.goto(url + '?level=0');
  await game.waitForFunction(() => window.tintwell.ready() && window.tintwell.frames() > 30,
                             null, { timeout: 120000 });
  const buffer = await game.evaluate(() => {
    const c = document.querySelector('canvas');
    return [c.width, c.height];
  });
  // The clear page's first frame clears a buffer of the game's size, as the game's first frame
  // fills one: a default 300x150 canvas would time the browser's set-up, not a first frame.
  const [gameStarts, clearStarts] = await startTimes(context, rounds, buffer);
  const gameStart = median(gameStarts), clearStart = median(clearStarts);
  console.log(`start, navigation to first frame (median of ${rounds}): first level ${gameStart.toFixed(0)} ms ` +
              `(${spread(gameStarts)}); clear-only page ${clearStart.toFixed(0)} ms (${spread(clearStarts)}); ` +
              `ratio ${(gameStart / clearStart).toFixed(2)}x`);
  await game.waitForTimeout(3000);  // the level's opening moves settle
  const gameRun = await fps(game, () => window.tintwell.frames());
  const gameFps = gameRun.fps;
  await game.close();
  const clear = await context.newPage();
  await clear.goto(url + 'clear.html');
  await clear.evaluate(([w, h]) => window.setBuffer(w, h), buffer);
  await clear.waitForTimeout(500);
  const clearRun = await fps(clear, () => window.frames_());
  const clearFps = clearRun.fps;
  console.log(`screen ${cssW}x${cssH} CSS px at ratio ${ratio}; drawing buffer ${buffer[0]}x${buffer[1]}`);
  console.log(`first level, still: ${gameFps.toFixed(1)} fps (${(1000 / gameFps).toFixed(1)} ms per frame)`);
  console.log(`clear-only page:    ${clearFps.toFixed(1)} fps (${(1000 / clearFps).toFixed(1)} ms per frame)`);
  console.log(`ratio: ${(clearFps / gameFps).toFixed(2)}x the clear-only frame time`);
  console.log(`browser CPU, first level still: ${gameRun.cpu.toFixed(0)}%; clear-only page: ` +
              `${clearRun.cpu.toFixed(0)}%; ratio ${(gameRun.cpu / clearRun.cpu).toFixed(2)}x`);
} finally {
  await browser.close();
  server.close();
}
