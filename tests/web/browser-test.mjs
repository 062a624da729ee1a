// The web build end to end in headless Chromium: the page loads its files from a local server,
// frames are drawn (the page's frame counter climbs) and the loading screen goes only with the
// first frame, the drawing buffer follows the canvas's CSS size times devicePixelRatio (also
// after a resize), and touches dispatched by the browser's own input pipeline reach
// engine::Input with the right finger count and position; one tap starts the sound; a level goes
// on through a lost and restored GL context and is won, and a context lost before the start
// comes back drawn; the page is installable (manifest) and
// starts again from its service worker's copy offline and behind a server that never answers;
// a browser without WebGL2 reads why and downloads nothing.
//   node browser-test.mjs SITE_DIR PLAYWRIGHT_CORE_INDEX REPO_ROOT
import path from 'node:path';
import process from 'node:process';
import { pathToFileURL } from 'node:url';
import { serveSite } from './site-server.mjs';
import { firstSolution, framesPass, playFirstLevel, reloadKeepsProgress, until } from './scenario.mjs';

const [site, playwrightIndex, root] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(path.resolve(playwrightIndex)).href);

const server = await serveSite(site);
const url = server.url;

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}

// Sound waits for a gesture, as on a phone: the driver grants the page no activation itself.
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
              '--autoplay-policy=document-user-activation-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root has no sandbox
// The colours of a page's screenshot at CSS points.
async function sample(page, points) {
  const shot = (await page.screenshot({ scale: 'css' })).toString('base64');
  return page.evaluate(async ({ shot, points }) => {
    const blob = await (await fetch('data:image/png;base64,' + shot)).blob();
    const bitmap = await createImageBitmap(blob);
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    return points.map(([x, y]) => Array.from(c.getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3)));
  }, { shot, points });
}
const close = (a, b, tolerance) => a.every((v, k) => Math.abs(v - b[k]) <= tolerance);

// A playwright page as the scenario's driver, fingers through Chromium's input pipeline. Its
// expressions go straight to the page's runtime: playwright's own evaluate counts as a user
// gesture, which would let the page start its sound without any touch.
function d(page, cdp) {
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    eval: async expression => {
      const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (r.exceptionDetails) throw new Error(r.exceptionDetails.text);
      return r.result.value;
    },
    press: (x, y) => touch('touchStart', [{ x, y, id: 1 }]),
    move: (x, y) => touch('touchMove', [{ x, y, id: 1 }]),
    release: () => touch('touchEnd', []),
    reload: () => page.reload(),
  };
}

// A fresh player: one tap starts the sound; the GL context is lost and restored mid-level and
// the board comes back as it was; the level is then won and a reload goes on at the next.
async function playALevel(browser, check) {
  const context = await browser.newContext({
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  const game = d(page, await context.newCDPSession(page));
  await page.goto(url);
  await until(game, 'window.tintwell.ready() && window.tintwell.frames() > 35', 90000);

  const states = () => game.eval('[window.tintwell.audioStates(), navigator.userActivation.hasBeenActive]');
  const [before, active] = await states();
  check(before.length > 0 && !before.includes('running') && !active, 'sound waits for a gesture',
        JSON.stringify(before));
  // A tap on the table below the board, where it moves nothing (and starts the level).
  await game.press(180, 560);
  await framesPass(game);
  await game.release();
  const sound = await until(game, 'window.tintwell.audioStates().includes("running")', 10000);
  check(sound, 'one tap starts the sound', JSON.stringify(await states()));

  // A grid over the whole screen, compared before and after: the tutorial's hand moves on its
  // own over a tenth of it or so, the rest must be the same picture.
  const solution = firstSolution(root);
  const spots = [];
  for (let y = 20; y < 640; y += 50)
    for (let x = 20; x < 360; x += 40) spots.push([x, y]);
  await framesPass(game, 10);
  const shown = await sample(page, spots);
  await game.eval(`(window.loseContext = document.getElementById('canvas').getContext('webgl2')
    .getExtension('WEBGL_lose_context')).loseContext()`);
  const lost = await until(game, 'window.tintwell.lines().some(l => l.includes("context was lost"))', 10000);
  const f0 = await game.eval('window.tintwell.frames()');
  await page.waitForTimeout(300);
  const f1 = await game.eval('window.tintwell.frames()');
  check(lost && f1 === f0, 'with the GL context lost the game draws nothing', `${f0} -> ${f1}`);
  await game.eval('window.loseContext.restoreContext()');
  const restored = await until(game, 'window.tintwell.contextsRestored() === 1', 10000) &&
                   await framesPass(game, 5);
  const again = await sample(page, spots);
  const same = again.filter((rgb, i) => close(rgb, shown[i], 8)).length / spots.length;
  check(restored && same > 0.75, 'after the context comes back the board is drawn again as it was',
        `${Math.round(same * 100)}% of the screen as before`);
  if (await playFirstLevel(game, solution, check, 'chromium'))
    await reloadKeepsProgress(game, check, 'chromium');
  check(errors.length === 0, 'no errors while playing', errors.join(' | '));
  await context.close();
}

// The page makes the game's context while the files download; lost before the program starts,
// the game waits undrawn, as after a loss mid-level, and draws once the context is back.
async function lostBeforeTheStart(browser, check) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
  await context.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      const gl = getContext.call(this, kind, ...rest);
      if (kind === 'webgl2' && gl && !window.loseContext) {
        window.loseContext = gl.getExtension('WEBGL_lose_context');
        window.loseContext.loseContext();
      }
      return gl;
    };
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(url);
  await page.waitForFunction(() => window.tintwell.ready(), null, { timeout: 90000 });
  await page.waitForTimeout(500);
  await page.evaluate(() => window.loseContext.restoreContext());
  const drawing = await page.waitForFunction(
    () => window.tintwell.contextsRestored() === 1 && window.tintwell.frames() > 10, null,
    { timeout: 20000 }).then(() => true, () => false);
  check(drawing && errors.length === 0, 'a context lost before the start: the game draws once it is back',
        JSON.stringify({ frames: await page.evaluate(() => window.tintwell.frames()), errors }));
  await context.close();
}

// Without WebGL2 the player reads one sentence on the loading screen's paper, and the browser
// neither downloads the game nor keeps it.
async function withoutWebGL2(browser, check) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 } });
  await context.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
    };
    delete window.WebGL2RenderingContext;
    delete window.WebGLRenderingContext;
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  const askedBefore = server.asked.length;
  await page.goto(url);
  await page.waitForTimeout(1500);
  const seen = await page.evaluate(() => ({
    text: document.getElementById('status').textContent,
    shown: !document.getElementById('loading').hidden,
  }));
  seen.workers = await page.evaluate(() => navigator.serviceWorker.getRegistrations().then(r => r.length));
  const fetched = server.asked.slice(askedBefore).filter(p => /\.(wasm|data)$|tintwell[.\w]*\.js$/.test(p));
  check(seen.shown && seen.text === 'Tintwell needs WebGL2, which this browser does not offer.',
        'without WebGL2 the page says so', JSON.stringify(seen.text));
  check(fetched.length === 0 && seen.workers === 0 && errors.length === 0,
        'without WebGL2 nothing is downloaded, kept or broken',
        JSON.stringify({ fetched, workers: seen.workers, errors }));
  await context.close();
}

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
  // Notes how many frames the game had drawn when the loading screen went.
  await page.addInitScript(() => {
    document.addEventListener('DOMContentLoaded', () => {
      const loading = document.getElementById('loading');
      new MutationObserver((_, o) => {
        if (!loading.hidden) return;
        window.framesAtReveal = window.tintwell.frames();
        o.disconnect();
      }).observe(loading, { attributes: true });
    });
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
                                            document.getElementById('loading').hidden,
                                            window.framesAtReveal]);
  check(loader[0] === 1 && loader[1] === true, 'the loading screen filled and went away',
        JSON.stringify(loader));
  check(loader[2] >= 1, 'the loading screen stayed until the first frame was drawn', JSON.stringify(loader));

  // WebGL2 draws with the same shaders as the desktop: the render demo shows its shapes' colours
  // where the board camera puts them (CSS pixels of a 360x640 portrait view).
  await page.setViewportSize({ width: 360, height: 640 });
  await page.goto(url + '?scene=scenes/RenderDemo.json');
  const demo = await page.waitForFunction(() => window.tintwell.ready() && window.tintwell.frames() > 3,
                                          null, { timeout: 90000 }).then(() => true, () => false);
  check(demo, 'the render demo runs');
  const samples = await sample(page, [[103, 192], [180, 320], [180, 6]]);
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
  const band = await sample(tall, [[180, 15], [180, 50]]);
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

  // A network that connects and never answers: the installed game starts from its copy all the
  // same, and soon (the worker asks the network for nothing it keeps).
  server.setHang(true);
  const hangStart = Date.now();
  await page.goto(url, { timeout: 30000 }).catch(e => problems.push('hanging network: ' + e.message));
  const hung = await page.waitForFunction(() => window.tintwell.ready() && window.tintwell.frames() > 3,
                                          null, { timeout: 30000 }).then(() => true, () => false);
  check(hung, 'behind a server that never answers the installed game starts',
        `${((Date.now() - hangStart) / 1000).toFixed(1)} s ${problems.join(' | ')}`);
  server.setHang(false);

  await playALevel(browser, check);
  await lostBeforeTheStart(browser, check);
  await withoutWebGL2(browser, check);
} catch (e) {
  check(false, 'browser session', e.message);
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `web test (chromium): ${failures} check(s) failed`
                     : 'web test (chromium): all checks passed');
process.exit(failures ? 1 : 0);
