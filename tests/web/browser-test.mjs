// The web build end to end in headless Chromium: the page loads tintwell.js/.wasm/.data from a
// local server, frames are drawn (the page's frame counter climbs), the drawing buffer follows
// the canvas's CSS size times devicePixelRatio (also after a resize), and touches dispatched by
// the browser's own input pipeline reach engine::Input with the right finger count and position;
// the page is installable (manifest) and starts again offline from its service worker's copy.
//   node browser-test.mjs SITE_DIR PLAYWRIGHT_CORE_INDEX
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { pathToFileURL } from 'node:url';

const [site, playwrightIndex] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(path.resolve(playwrightIndex)).href);

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
};
const server = http.createServer((req, res) => {
  const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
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

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root has no sandbox
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
const problems = [];
try {
  const context = await browser.newContext({
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  page.on('pageerror', e => problems.push('page error: ' + e.message));
  page.on('console', m => {
    if (m.type() === 'error') problems.push('console: ' + m.text());
    if (process.env.TW_WEB_TEST_VERBOSE) console.log('  page: ' + m.text());
  });
  await page.goto(url);
  const started = await page.waitForFunction(() => window.tintwell.ready() && window.tintwell.frames() > 5,
                                             null, { timeout: 90000 }).then(() => true, () => false);
  check(started, 'the page starts and draws frames', started ? '' : problems.join(' | '));
  if (!started) throw new Error('the game did not start');

  const f0 = await page.evaluate(() => window.tintwell.frames());
  // Waits for the next frame rather than a fixed time: a loaded machine draws slowly but must draw.
  const more = await page.waitForFunction(n => window.tintwell.frames() > n, f0, { timeout: 30000 })
    .then(() => true, () => false);
  const f1 = await page.evaluate(() => window.tintwell.frames());
  check(more && f1 > f0, 'frames keep coming', `${f0} -> ${f1}`);

  const size = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return [c.width, c.height, devicePixelRatio];
  });
  const [w, h] = await size();
  check(w === 720 && h === 1280, 'drawing buffer is the CSS size times devicePixelRatio', `${w}x${h}`);

  // Touches through Chromium's input pipeline (the same path as a finger on a phone).
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const state = () => page.evaluate(() => ({
    began: window.tintwell.touchesBegan(), count: window.tintwell.touchCount(),
    pointer: window.tintwell.pointer(),
  }));
  const until = (pred) => page.waitForFunction(pred, null, { timeout: 30000 }).then(() => true, () => false);
  const before = await state();
  await touch('touchStart', [{ x: 100, y: 200, id: 1 }]);
  check(await until(() => window.tintwell.touchCount() === 1), 'a finger down is one touch');
  let s = await state();
  check(s.began === before.began + 1, 'the press began one touch', JSON.stringify(s));
  // CSS (100, 200) from the top left -> pixels from the bottom left, at the pixel's centre.
  const near = (a, b) => Math.abs(a - b) < 1.01;
  check(near(s.pointer[0], 201) && near(s.pointer[1], (640 - 200 - 0.5) * 2),
        'the pointer is at the finger, in drawable pixels with y up', JSON.stringify(s.pointer));
  await touch('touchStart', [{ x: 100, y: 200, id: 1 }, { x: 250, y: 400, id: 2 }]);
  check(await until(() => window.tintwell.touchCount() === 2), 'a second finger makes two touches');
  await touch('touchMove', [{ x: 120, y: 180, id: 1 }, { x: 250, y: 400, id: 2 }]);
  check(await until(() => Math.abs(window.tintwell.pointer()[0] - 241) < 1.01),
        'moving the first finger moves the pointer', JSON.stringify((await state()).pointer));
  await touch('touchEnd', []);
  check(await until(() => window.tintwell.touchCount() === 0), 'lifting both fingers leaves no touch');

  // Turning the phone (or resizing the window) resizes the drawing buffer.
  await page.setViewportSize({ width: 640, height: 360 });
  const resized = await until(() => document.getElementById('canvas').width === 1280);
  const [w2, h2] = await size();
  check(resized && h2 === 720, 'the drawing buffer follows a resize', `${w2}x${h2}`);

  // The page never scrolls or zooms under the fingers.
  const scroll = await page.evaluate(() => [scrollX, scrollY, visualViewport ? visualViewport.scale : 1]);
  check(scroll[0] === 0 && scroll[1] === 0 && scroll[2] === 1, 'the page did not scroll or zoom', JSON.stringify(scroll));
  check(problems.length === 0, 'no errors on the page', problems.join(' | '));

  // The loading screen filled its bar over the download and stepped aside for the game.
  const loader = await page.evaluate(() => [window.tintwell.loadProgress(),
                                            document.getElementById('loading').hidden]);
  check(loader[0] === 1 && loader[1] === true, 'the loading screen filled and went away',
        JSON.stringify(loader));

  // WebGL2 draws with the same shaders as the desktop: the render demo shows its shapes' colours
  // where the board camera puts them (CSS pixels of a 360x640 portrait view).
  await page.setViewportSize({ width: 360, height: 640 });
  await page.goto(url + '?scene=scenes/RenderDemo.json');
  const demo = await page.waitForFunction(() => window.tintwell.ready() && window.tintwell.frames() > 3,
                                          null, { timeout: 90000 }).then(() => true, () => false);
  check(demo, 'the render demo runs');
  const shot = (await page.screenshot({ scale: 'css' })).toString('base64');
  const samples = await page.evaluate(async ({ shot, points }) => {
    const blob = await (await fetch('data:image/png;base64,' + shot)).blob();
    const bitmap = await createImageBitmap(blob);
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    return points.map(([x, y]) => Array.from(c.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, { shot, points: [[103, 192], [180, 320], [180, 6]] });
  const expected = [['circle', [0xd8, 0x40, 0x2f]], ['base', [0xf4, 0xec, 0xdd]],
                    ['background', [0x39, 0x46, 0x51]]];
  expected.forEach(([what, rgb], i) => {
    const got = samples[i];
    check(got.every((v, k) => Math.abs(v - rgb[k]) <= 4), `the demo's ${what} has its colour`,
          JSON.stringify(got));
  });
  check(problems.length === 0, 'no errors on the demo page', problems.join(' | '));

  // A tall phone (19.5:9) with a notch and a home bar, emulated through the page's safe-area
  // probe: the engine takes the insets in drawable pixels, and the HUD's top band starts below
  // the notch, which shows the table under the board, not the band.
  const phone = await browser.newContext({
    viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  const tall = await phone.newPage();
  tall.on('pageerror', e => problems.push('tall page error: ' + e.message));
  // As a notched phone's browser reports them, before the page's first script runs.
  await tall.addInitScript(() => {
    // The root element appears a moment after init scripts run.
    const apply = () => {
      const root = document.documentElement;
      if (!root) return false;
      root.style.setProperty('--tw-inset-top', '44px');
      root.style.setProperty('--tw-inset-bottom', '34px');
      return true;
    };
    if (!apply()) new MutationObserver((_, o) => { if (apply()) o.disconnect(); })
      .observe(document, { childList: true });
  });
  await tall.goto(url);
  const tallStarted = await tall.waitForFunction(() => window.tintwell.ready() && window.tintwell.frames() > 3,
                                                 null, { timeout: 90000 }).then(() => true, () => false);
  check(tallStarted, 'the game starts on a tall phone');
  // Drawable pixels per CSS pixel: the device's ratio, or less where the game caps its buffer.
  const insets = await tall.waitForFunction(() => {
    const c = document.getElementById('canvas');
    const ratio = c.width / c.getBoundingClientRect().width;
    return Math.abs(window.tintwell.safeInset(1) - 44 * ratio) <= 1 &&
           Math.abs(window.tintwell.safeInset(3) - 34 * ratio) <= 1;
  }, null, { timeout: 90000 }).then(() => true, () => false);
  check(insets, 'the safe-area insets reach the engine in drawable pixels',
        JSON.stringify(await tall.evaluate(() => [0, 1, 2, 3].map(e => window.tintwell.safeInset(e)))));
  const f = await tall.evaluate(() => window.tintwell.frames());
  await tall.waitForFunction(n => window.tintwell.frames() > n + 2, f, { timeout: 30000 }).catch(() => {});
  const tallShot = (await tall.screenshot({ scale: 'css' })).toString('base64');
  const band = await tall.evaluate(async ({ shot, points }) => {
    const blob = await (await fetch('data:image/png;base64,' + shot)).blob();
    const bitmap = await createImageBitmap(blob);
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    return points.map(([x, y]) => Array.from(c.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, { shot: tallShot, points: [[180, 15], [180, 50]] });
  const paper = [0xff, 0xfd, 0xf7];
  const isPaper = rgb => rgb.every((v, k) => Math.abs(v - paper[k]) <= 6);
  check(!isPaper(band[0]) && isPaper(band[1]), 'the top band starts below the notch', JSON.stringify(band));
  await phone.close();

  // Installable and playable offline: the manifest names the game, the service worker takes
  // over, and with the network gone a reload still starts the game from the kept files.
  const manifest = await page.evaluate(() =>
    fetch(document.querySelector('link[rel=manifest]').href).then(r => r.json()));
  check(manifest.name === 'Tintwell' && manifest.icons.length > 0, 'the page links its web app manifest',
        JSON.stringify(manifest.name));
  const worker = await page.evaluate(() => Promise.race([
    navigator.serviceWorker.ready.then(r => !!r.active),
    new Promise(resolve => setTimeout(() => resolve(false), 30000))]));
  check(worker, 'the service worker is active');
  await context.setOffline(true);
  await page.goto(url);
  const offline = await page.waitForFunction(() => window.tintwell.ready() && window.tintwell.frames() > 3,
                                             null, { timeout: 90000 }).then(() => true, () => false);
  check(offline, 'with the network gone the game still starts and draws', problems.join(' | '));
  await context.setOffline(false);
} catch (e) {
  check(false, 'browser session', e.message);
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `web test: ${failures} check(s) failed` : 'web test: all checks passed');
process.exit(failures ? 1 : 0);
