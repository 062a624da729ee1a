// What every browser engine must do with the game: start it, play the first level as its
// solution does (drag the shapes onto the birds until they are matched and the level is won),
// go on to the next level, and reload with that progress kept. A driver adapts one browser
// automation: eval(expression) in the page, press/move/release at CSS pixels, reload().
import fs from 'node:fs';
import path from 'node:path';

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Polls an expression in the page until it is truthy; false when the time runs out.
export async function until(d, expression, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    try {
      if (await d.eval(expression)) return true;
    } catch (e) {
      // The page may be between documents (a reload); ask again.
    }
    if (Date.now() > end) return false;
    await sleep(50);
  }
}

const frames = d => d.eval('window.tintwell.frames()');

// Returns once the game has drawn at least `n` more frames, so each input lands in a frame of
// its own; a machine drawing slowly only makes it wait longer.
export async function framesPass(d, n = 1) {
  const f = await frames(d);
  return until(d, `window.tintwell.frames() >= ${f + n}`, 30000);
}

const analytics = (event, level) =>
  `window.tintwell.lines().some(l => l.startsWith('analytics: {"event":"${event}","level":${level},'))`;

// The solution of the first level the game plays (the first scene after the boot scene).
export function firstSolution(root) {
  const build = JSON.parse(fs.readFileSync(path.join(root, 'content', 'build.json'), 'utf8'));
  const scene = path.basename(build.scenes[1], '.json');
  return JSON.parse(fs.readFileSync(path.join(root, 'content', 'solutions', scene + '.json'), 'utf8'));
}

// Board points become CSS pixels at the moment each is touched, as in an input script: the
// camera may still be settling while the finger moves.
async function boardDrag(d, from, to, steps) {
  const at = async t => d.eval(`window.tintwell.boardToCss(${from[0] + (to[0] - from[0]) * t}, ` +
                               `${from[1] + (to[1] - from[1]) * t})`);
  let p = await at(0);
  await d.press(p[0], p[1]);
  await framesPass(d);
  for (let i = 1; i <= steps; ++i) {
    p = await at(i / steps);
    await d.move(p[0], p[1]);
    await framesPass(d);
  }
  await d.release(p[0], p[1]);
  await framesPass(d, 3);
}

// A point given as a fraction of the canvas, y up from its bottom (an input script's viewport).
async function viewportToCss(d, [u, v]) {
  const [w, h] = await d.eval(
    '[document.getElementById("canvas").clientWidth, document.getElementById("canvas").clientHeight]');
  return [u * w, (1 - v) * h];
}

// Plays level 1 from its solution until it is won, then goes on to level 2. `check` reports.
export async function playFirstLevel(d, solution, check, label) {
  // The solution's first drag comes at its frame 30: the board has settled by then. The level
  // starts at the first touch.
  await until(d, 'window.tintwell.frames() > 35', 30000);
  const drags = solution.steps.filter(s => s.drag);
  for (const s of drags) await boardDrag(d, s.drag.from, s.drag.to, s.drag.frames);
  check(await d.eval(analytics('level_started', 1)), `${label}: the first touch starts level 1`);
  const won = await until(d, analytics('level_completed', 1), 20000);
  check(won, `${label}: dragging the shapes onto the birds matches them and wins level 1`);
  if (!won) return false;
  // The win panel comes in over a few seconds; its button goes on to the next level.
  const tap = solution.steps.find(s => s.tap);
  const [x, y] = await viewportToCss(d, tap.tap.at);
  let next = false;
  for (let tries = 0; tries < 12 && !next; ++tries) {
    await framesPass(d, 30);
    await d.press(x, y);
    await framesPass(d);
    await d.release(x, y);
    next = await until(d, analytics('level_started', 2), 1500);
  }
  check(next, `${label}: the win panel's button starts level 2`);
  return next;
}

// After a reload the game goes on at level 2: the progress was kept. A level announces itself
// at its first touch, here one on the table below the board, where nothing lies.
export async function reloadKeepsProgress(d, check, label) {
  await framesPass(d, 10);  // the progress is written as the level starts; let it settle
  await d.reload();
  const back = await until(d, 'window.tintwell.ready() && window.tintwell.frames() > 35', 90000);
  const started = 'window.tintwell.lines().find(l => l.startsWith(\'analytics: {"event":"level_started"\'))';
  let first;
  for (let tries = 0; back && tries < 10 && !first; ++tries) {
    const [x, y] = await viewportToCss(d, [0.5, 0.22]);
    await d.press(x, y);
    await framesPass(d);
    await d.release(x, y);
    await until(d, started, 1000);
    first = await d.eval(started);
  }
  check(!!first && first.includes('"level":2,'), `${label}: a reload goes on at level 2`, first);
}
