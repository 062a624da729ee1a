// The browser build's preferences in headless Chromium: the store has a copy in IndexedDB with
// the same keys and values as local storage; a batch that a page left half done (its journal
// record written, its values not yet) is finished by the next start; and when local storage is
// cleared, as a browser may do after days without a visit, the next start restores the store
// from the copy before the program reads it, so the game resumes at the stored level. A batch
// the browser refuses partway (storage full) leaves none of itself in local storage.
//   node web-prefs-test.mjs SITE_DIR PLAYWRIGHT_CORE_INDEX
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';
import { pathToFileURL } from 'node:url';

const [site, playwrightIndex] = process.argv.slice(2);
const { chromium } = await import(pathToFileURL(path.resolve(playwrightIndex)).href);

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
// localhost is a secure context, as the game's real site is; the files come from the build.
const origin = 'http://localhost:8931';
const serve = route => {
  const rel = decodeURIComponent(new URL(route.request().url()).pathname);
  const file = path.join(site, rel === '/' ? 'index.html' : rel);
  if (!file.startsWith(path.resolve(site)) || !fs.existsSync(file)) return route.fulfill({ status: 404 });
  return route.fulfill({ path: file });
};
try {
  const context = await browser.newContext({
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true,
    serviceWorkers: 'block',
  });
  await context.route(origin + '/**', route => serve(route));
  const page = await context.newPage();
  const logs = [];
  page.on('console', m => logs.push(m.text()));
  page.on('pageerror', e => logs.push('page error: ' + e.message));

  const start = async what => {
    logs.length = 0;
    await page.goto(origin + '/');
    const started = await page.waitForFunction(() => window.tintwell.ready() && window.tintwell.frames() > 5,
                                               null, { timeout: 90000 }).then(() => true, () => false);
    check(started, what, started ? '' : logs.join(' | '));
    if (!started) throw new Error('the game did not start');
  };
  // The "tintwell." values of local storage and of the IndexedDB copy, once the copy caught up
  // (at once with `flush`, else as the store script copies on its own).
  const stores = (flush = true) => page.evaluate(async flush => {
    if (flush) await window.tintwellStore.flush();
    const local = {};
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (k.startsWith('tintwell.')) local[k] = localStorage.getItem(k);
    }
    const copy = await new Promise((resolve, reject) => {
      const open = indexedDB.open('tintwell');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const out = {};
        const tx = open.result.transaction('prefs', 'readonly');
        const cursor = tx.objectStore('prefs').openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (c) { out[c.key] = c.value; c.continue(); }
        };
        tx.oncomplete = () => { open.result.close(); resolve(out); };
      };
    });
    return { local, copy, journal: localStorage.getItem('tintwell-journal') };
  }, flush);
  const same = (a, b) => JSON.stringify(Object.entries(a).sort()) === JSON.stringify(Object.entries(b).sort());

  await start('the game starts');
  // The program's own writes at start reach the copy within the script's delay of a second.
  await page.waitForTimeout(2500);
  let s = await stores(false);
  check(Object.keys(s.local).length > 0 && same(s.local, s.copy),
        'the IndexedDB copy holds the same keys and values as local storage', JSON.stringify(s));

  // A page that died after writing a batch's journal record, before applying it.
  await page.evaluate(() => localStorage.setItem('tintwell-journal', JSON.stringify([
    ['tintwell.fakeLevelKey', 'i:5'], ['tintwell.coin', 'i:77'], ['tintwell.BirdKEYLevel5Number1', 'i:1']])));
  await start('the game starts with a batch left half done');
  s = await stores();
  check(s.journal === null && s.local['tintwell.fakeLevelKey'] === 'i:5' && s.local['tintwell.coin'] === 'i:77' &&
        s.local['tintwell.BirdKEYLevel5Number1'] === 'i:1', 'the start finished the whole batch', JSON.stringify(s.local));
  check(same(s.local, s.copy), 'and the copy followed', JSON.stringify(s.copy));

  // The browser clears local storage; the copy brings the store back before the program reads.
  await page.evaluate(() => localStorage.clear());
  await start('the game starts after local storage was cleared');
  s = await stores();
  check(s.local['tintwell.fakeLevelKey'] === 'i:5' && s.local['tintwell.coin'] === 'i:77',
        'the store came back from IndexedDB', JSON.stringify(s.local));
  // The first tap on the start overlay starts the level: analytics name the stored level number.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 180, y: 330, id: 1 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  let started = '';
  for (let i = 0; i < 300 && !started; i++) {
    started = logs.find(l => l.includes('"level_started"')) || '';
    if (!started) await new Promise(resolve => setTimeout(resolve, 100));
  }
  check(started.includes('"level":5'), 'the game resumed at the stored level number', started);
  check(!logs.some(l => l.startsWith('page error')), 'no errors on the page',
        logs.filter(l => l.startsWith('page error')).join(' | '));

  // A hard match the browser refuses partway (its storage is full by the time the coins are
  // written): the level's solution plays on, and local storage holds none of any batch.
  const full = await browser.newContext({ viewport: { width: 360, height: 640 }, serviceWorkers: 'block' });
  await full.route(origin + '/**', route => serve(route));
  await full.addInitScript(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key === 'tintwell.coin') throw new DOMException('the quota is used up', 'QuotaExceededError');
      return setItem.call(this, key, value);
    };
  });
  const play = await full.newPage();
  const said = [];
  play.on('console', m => said.push(m.text()));
  play.on('pageerror', e => said.push('page error: ' + e.message));
  await play.goto(origin + '/?level=7&input-script=/content/solutions/Level02.json');
  const won = await play.waitForFunction(() => window.tintwell.ready(), null, { timeout: 90000 })
    .then(async () => {
      for (let i = 0; i < 600; i++) {
        if (said.some(l => l.includes('"level_completed"'))) return true;
        await new Promise(resolve => setTimeout(resolve, 100));
      }
      return false;
    }, () => false);
  check(won, 'the level is won on a store that refuses its writes', said.slice(-5).join(' | '));
  const left = await play.evaluate(() => {
    const out = {};
    for (let i = 0; i < localStorage.length; i++) out[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
    return out;
  });
  check(!Object.keys(left).some(k => k.startsWith('tintwell.BirdKEY') || k === 'tintwell.levelKey') &&
        !('tintwell-journal' in left), 'local storage kept no part of a refused batch', JSON.stringify(left));
  const reports = said.filter(l => l.startsWith('prefs: cannot'));
  check(reports.length === 1, 'the refusal was reported once', reports.join(' | '));
  check(!said.some(l => l.startsWith('page error')), 'no errors on the page',
        said.filter(l => l.startsWith('page error')).join(' | '));
  await full.close();
} catch (e) {
  check(false, 'the test ran to its end', String(e));
} finally {
  await browser.close();
}
console.log(failures === 0 ? 'web prefs: all checks passed' : `web prefs: ${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
