// Frames per second of the web build in headless Chromium (WebGL2 on SwiftShader, the machine's
// CPU), against a page that only clears a WebGL2 canvas of the same size every frame: the
// floor of any page at that size on that renderer. Both are measured in one run, for a phone's
// screen in CSS pixels and pixel ratio (the game caps its drawing buffer's ratio; the clear page
// is given the buffer the game actually draws).
//   node web-frame-bench.mjs SITE_DIR PLAYWRIGHT_CORE_INDEX [CSS_WxH] [RATIO] [SECONDS]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { pathToFileURL } from 'node:url';

const [siteArg, playwrightIndex, size = '361x801', ratioText = '3', secondsText = '6'] =
  process.argv.slice(2);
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
window.setBuffer = (w, h) => { c.width = w; c.height = h; };
function frame() { gl.viewport(0, 0, c.width, c.height); gl.clearColor(0.95, 0.92, 0.86, 1);
  gl.clear(gl.COLOR_BUFFER_BIT); frames++; requestAnimationFrame(frame); }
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
async function fps(page, count) {
  const f0 = await page.evaluate(count);
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const f1 = await page.evaluate(count);
  return (f1 - f0) / ((Date.now() - t0) / 1000);
}
try {
  const context = await browser.newContext({
    viewport: { width: cssW, height: cssH }, deviceScaleFactor: ratio, hasTouch: true, isMobile: true,
  });
  const game = await context.newPage();
  await game.goto(url + '?level=0');
  await game.waitForFunction(() => window.tintwell.ready() && window.tintwell.frames() > 30,
                             null, { timeout: 120000 });
  const buffer = await game.evaluate(() => {
    const c = document.querySelector('canvas');
    return [c.width, c.height];
  });
  const gameFps = await fps(game, () => window.tintwell.frames());
  await game.close();
  const clear = await context.newPage();
  await clear.goto(url + 'clear.html');
  await clear.evaluate(([w, h]) => window.setBuffer(w, h), buffer);
  await clear.waitForTimeout(500);
  const clearFps = await fps(clear, () => window.frames_());
  console.log(`screen ${cssW}x${cssH} CSS px at ratio ${ratio}; drawing buffer ${buffer[0]}x${buffer[1]}`);
  console.log(`first level, still: ${gameFps.toFixed(1)} fps (${(1000 / gameFps).toFixed(1)} ms per frame)`);
  console.log(`clear-only page:    ${clearFps.toFixed(1)} fps (${(1000 / clearFps).toFixed(1)} ms per frame)`);
  console.log(`ratio: ${(clearFps / gameFps).toFixed(2)}x the clear-only frame time`);
} finally {
  await browser.close();
  server.close();
}
