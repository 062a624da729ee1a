// The game in Firefox ESR (real touch events over WebDriver BiDi, through puppeteer-core) or in
// WebKitGTK (the engine of every iPhone browser; its WebDriver sends mouse events, which the game
// takes as a finger): the page starts and draws, the first level is played to its win, and a
// reload goes on with the progress kept. Both run under the X display in $DISPLAY.
//   node engine-test.mjs firefox|webkit SITE_DIR REPO_ROOT [PUPPETEER_CORE_DIR]
import { spawn } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';
import process from 'node:process';
import { pathToFileURL } from 'node:url';
import { serveSite } from './site-server.mjs';
import { firstSolution, playFirstLevel, reloadKeepsProgress, until } from './scenario.mjs';

const [engine, site, root, puppeteerDir] = process.argv.slice(2);
let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}

// Firefox through puppeteer-core's WebDriver BiDi: touches are touch events.
async function firefox(url) {
  const { default: puppeteer } = await import(pathToFileURL(path.join(puppeteerDir, 'lib/esm/puppeteer/puppeteer-core.js')).href);
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false,
    // Speech of the page in English, whatever this machine's locale is.
    extraPrefsFirefox: { 'intl.accept_languages': 'en-US', 'intl.locale.requested': 'en-US' },
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const problems = [];
  page.on('pageerror', e => problems.push(e.message));
  return {
    problems,
    goto: u => page.goto(u),
    eval: expression => page.evaluate(expression),
    press: (x, y) => page.touchscreen.touchStart(x, y),
    move: (x, y) => page.touchscreen.touchMove(x, y),
    release: () => page.touchscreen.touchEnd(),
    reload: () => page.reload(),
    close: () => browser.close(),
  };
}

async function freePort() {
  return new Promise(resolve => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// WebKitGTK through its own WebDriver (the classic HTTP protocol, spoken here directly);
// `browserArgs` go to MiniBrowser (its web settings, such as --enable-webgl=false).
async function webkit(url, browserArgs = []) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: ['ignore', 'ignore', 'inherit'] });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, where, body) => {
    const r = await fetch(base + where, {
      method, headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await r.json();
    if (!r.ok) throw new Error(`${where}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  let session;
  for (let tries = 0; !session; ++tries) {
    try {
      session = await call('POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': {
          binary: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
          args: ['--automation', ...browserArgs],
        },
      } } });
    } catch (e) {
      if (tries > 50) throw e;  // the driver is still starting
      await new Promise(resolve => setTimeout(resolve, 100));
    }
  }
  const s = `/session/${session.sessionId}`;
  await call('POST', `${s}/window/rect`, { width: 390, height: 760 });
  const pointer = actions => call('POST', `${s}/actions`, { actions: [{
    type: 'pointer', id: 'finger', parameters: { pointerType: 'mouse' }, actions }] });
  const to = (x, y) => ({ type: 'pointerMove', duration: 0, x: Math.round(x), y: Math.round(y) });
  return {
    problems: [],
    goto: u => call('POST', `${s}/url`, { url: u }),
    eval: expression => call('POST', `${s}/execute/sync`, { script: `return (${expression});`, args: [] }),
    press: (x, y) => pointer([to(x, y), { type: 'pointerDown', button: 0 }]),
    move: (x, y) => pointer([to(x, y)]),
    release: (x, y) => pointer([to(x, y), { type: 'pointerUp', button: 0 }]),
    reload: () => call('POST', `${s}/refresh`, {}),
    close: async () => {
      await call('DELETE', s).catch(() => {});
      driver.kill();
    },
  };
}

// WebKit without WebGL: the player reads why, and the runtime (which would stop on WebGL names
// this browser lacks) is never fetched.
async function webkitWithoutWebGL(url) {
  const w = await webkit(url, ['--enable-webgl=false']);
  try {
    const asked = server.asked.length;
    await w.goto(url);
    const said = await until(w, 'document.getElementById("status").textContent.includes("WebGL2")', 20000);
    await new Promise(resolve => setTimeout(resolve, 1000));
    const seen = await w.eval('[document.getElementById("status").textContent, ' +
                              '!document.getElementById("loading").hidden]');
    const fetched = server.asked.slice(asked).filter(p => /\.(wasm|data)$|tintwell[.\w]*\.js$/.test(p));
    check(said && seen[1] && seen[0] === 'Tintwell needs WebGL2, which this browser does not offer.' &&
          fetched.length === 0, 'webkit: without WebGL the page says so and fetches nothing',
          JSON.stringify({ seen, fetched }));
  } finally {
    await w.close();
  }
}

const server = await serveSite(site);
let d;
try {
  d = engine === 'firefox' ? await firefox(server.url) : await webkit(server.url);
  await d.goto(server.url);
  const started = await until(d, 'window.tintwell.ready() && window.tintwell.frames() > 5', 120000);
  check(started, `${engine}: the page starts and draws frames`,
        started ? '' : String(await d.eval('document.getElementById("status").textContent').catch(e => e.message)));
  // Counts what the page is sent: Firefox's fingers must arrive as touch events.
  await d.eval('(window.seen = { touch: 0, mouse: 0 }, ' +
               'document.addEventListener("touchstart", () => window.seen.touch++, true), ' +
               'document.addEventListener("mousedown", () => window.seen.mouse++, true), true)');
  const won = started && await playFirstLevel(d, firstSolution(root), check, engine);
  if (engine === 'firefox') {
    const seen = await d.eval('window.seen');
    check(seen.touch > 0 && seen.mouse === 0, 'firefox: the fingers arrive as touch events', JSON.stringify(seen));
  }
  if (won) await reloadKeepsProgress(d, check, engine);
  check(d.problems.length === 0, `${engine}: no errors on the page`, d.problems.join(' | '));
  if (engine === 'webkit') {
    await d.close();
    d = undefined;
    await webkitWithoutWebGL(server.url);
  }
} catch (e) {
  check(false, `${engine} session`, e.stack || e.message);
} finally {
  if (d) await d.close().catch(() => {});
  server.close();
}
console.log(failures ? `web test (${engine}): ${failures} check(s) failed`
                     : `web test (${engine}): all checks passed`);
process.exit(failures ? 1 : 0);
