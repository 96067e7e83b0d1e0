// The browser build in Debian's headless Chromium, driven over the DevTools protocol:
//   node browser_test.mjs SITE_DIR NODE_MODULES DESKTOP_BINARY OUT_DIR
// The page is served from SITE_DIR on 127.0.0.1 (a port of its own). Checks: the page loads with
// no console error; the driver runs inside the page and prints what the desktop prints; sound
// starts at the first tap; a level is won with real pointer events on the canvas; coins and
// progress survive a reload; a hidden page passes no game time; the answers view in Arabic and
// Japanese looks as the desktop's headless picture does. Prints one line a check, the figures
// (size, first frame, frame rate on the home view and the level view) and "N passed, N failed".
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';

const [site, modules, desktopBinary, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: browser_test.mjs SITE_DIR NODE_MODULES DESKTOP_BINARY OUT_DIR');
  process.exit(2);
}
const puppeteer = createRequire(path.join(modules, 'index.js'))('puppeteer-core');
fs.mkdirSync(outDir, { recursive: true });

const VIEW = { width: 540, height: 960, deviceScaleFactor: 2 };
const CANVAS = { width: 1080, height: 1920 };
const results = [];
const figures = {};

function check(name, ok, why) {
  results.push({ name, ok });
  console.log(`${ok ? 'ok' : 'FAIL'} ${name}${ok || !why ? '' : ': ' + why}`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, fn, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs / 1000} s`);
    await sleep(50);
  }
}

// A static server as a host would be: the right types, the files compressed as sent.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function compressedSize(dir) {
  let total = 0;
  for (const name of fs.readdirSync(dir)) total += zlib.gzipSync(fs.readFileSync(path.join(dir, name)), { level: 9 }).length;
  return total;
}

// Where a point of the 1080x1920 canvas is on the page: the canvas fills the view, letterboxed.
function onPage(x, y) {
  const scale = Math.min(VIEW.width / CANVAS.width, VIEW.height / CANVAS.height);
  const left = (VIEW.width - CANVAS.width * scale) / 2, top = (VIEW.height - CANVAS.height * scale) / 2;
  return { x: left + x * scale, y: top + y * scale };
}

// Frames the page drew in two seconds, per second.
async function framesPerSecond(page) {
  const frames0 = await page.evaluate(() => Module.sirFrames);
  await sleep(2000);
  return ((await page.evaluate(() => Module.sirFrames)) - frames0) / 2;
}

const runInPage = (page, script, args = []) =>
  page.evaluate((s, a) => window.sayItRight.run(s, a), script, args);

const streamHas = (page, text) =>
  page.evaluate((t) => Module.sirStream.find((e) => e.line.includes(t)) || null, text);

// The store as the page holds it, read by a driver run on a copy.
async function storedInt(page, key) {
  const run = await page.evaluate((k) => {
    for (const suffix of ['', '-wal']) {
      try { FS.unlink('/tmp/store-copy.db' + suffix); } catch (e) {}
      try { FS.writeFile('/tmp/store-copy.db' + suffix, FS.readFile('/store/prefs.db' + suffix)); } catch (e) {}
    }
    return window.sayItRight.run(`pref int ${k}\nquit\n`, ['--prefs', '/tmp/store-copy.db']);
  }, key);
  const line = run.lines.find((l) => l.startsWith(`pref ${key} = `));
  return line ? Number(line.split(' = ')[1]) : NaN;
}

async function openPage(browser, url, errors) {
  const page = await browser.newPage();
  await page.setViewport(VIEW);
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const start = Date.now();
  await page.goto(url);
  await until('the first frame', () => page.evaluate(() => typeof Module !== 'undefined' && Module.sirFrames > 0), 30000);
  return { page, firstFrameMs: Date.now() - start };
}

// The answers view of level 1 in a language, as a PNG from the desktop and from the page.
function answersScript(language, file) {
  return `setpref int CurrentLanguage ${language}
services loaded now
services level 1
waitfor 5 scene Level1
frames 2
tap Canvas/HomeUI/Play
waitfor 20 active Canvas/GameUIC/2 1
frames 2
screenshot ${file}
quit
`;
}

async function comparePictures(page, language, code) {
  const desktopPng = path.join(outDir, `desktop-${code}.png`);
  const script = path.join(outDir, `answers-${code}.txt`);
  fs.writeFileSync(script, answersScript(language, desktopPng));
  execFileSync(desktopBinary, ['--headless', '--script', script, '--prefs', path.join(outDir, `desktop-${code}.db`)], { stdio: 'ignore' });
  const run = await runInPage(page, answersScript(language, `/tmp/page-${code}.png`));
  if (run.status !== 0) return { error: `the page's run ended ${run.status}: ${run.lines.slice(-3).join(' | ')}` };
  const pagePng = await page.evaluate((f) => Array.from(FS.readFile(f)), `/tmp/page-${code}.png`);
  fs.writeFileSync(path.join(outDir, `page-${code}.png`), Buffer.from(pagePng));
  return page.evaluate(async (a, b) => {
    const pixels = async (bytes) => {
      const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return { w: bitmap.width, h: bitmap.height, data: g.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    if (p.w !== q.w || p.h !== q.h) return { error: `sizes differ: ${p.w}x${p.h} and ${q.w}x${q.h}` };
    let sum = 0, far = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      let d = 0;
      for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(p.data[i + k] - q.data[i + k]));
      sum += d;
      if (d > 48) far++;
    }
    const n = p.data.length / 4;
    return { mean: sum / n, farShare: far / n };
  }, pagePng, Array.from(fs.readFileSync(desktopPng)));
}

async function main() {
  const server = await serve(path.resolve(site));
  const url = `http://127.0.0.1:${server.address().port}/`;
  figures.compressedBytes = compressedSize(site);
  const browser = await puppeteer.launch({
    executablePath: process.env.SIR_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
  });
  try {
    const errors = [];
    const { page, firstFrameMs } = await openPage(browser, url, errors);
    figures.firstFrameMs = firstFrameMs;
    await until('the level scene', () => streamHas(page, 'scene Level1'), 30000);
    await sleep(1500);
    figures.homeFramesPerSecond = await framesPerSecond(page);
    check('the page loads with no console error', errors.length === 0, errors.join(' | '));

    // The driver inside the page: where the buttons are, from the same scenes and layout.
    const where = await runInPage(page, `services level 1
services loaded now
waitfor 5 scene Level1
frames 1
position Canvas/HomeUI/Play
tap Canvas/HomeUI/Play
waitfor 20 active Canvas/GameUIC/2 1
position Canvas/GameUIC/2
tap Canvas/GameUIC/2
frames 1
waitfor 20 interactable Canvas/GameUIC/2 1
tap Canvas/GameUIC/2
waitfor 10 active LvCandLvF/LevelComplete 1
wait 2
position LvCandLvF/LevelComplete/Card/AllBTNDisable/Claim
tap LvCandLvF/LevelComplete/Card/AllBTNDisable/Claim
waitfor 10 active LvCandLvF/LevelComplete/Card/NextBtn 1
position LvCandLvF/LevelComplete/Card/NextBtn/Next
quit
`);
    const positions = where.lines.filter((l) => l.startsWith('position ')).map((l) => l.split(' = ')[1].split(' ').map(Number));
    check('a driver script runs inside the page', where.status === 0 && positions.length === 4,
      `status ${where.status}, last lines: ${where.lines.slice(-3).join(' | ')}`);

    // A scenario of the desktop's prints the same stream in the page, but for the store's path.
    const scenario = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'scenarios', 'demo.txt'), 'utf8');
    const own = (lines) => lines.filter((l) => !l.includes('prefs: opened'));
    for (const f of fs.readdirSync(outDir)) if (f.startsWith('demo.db')) fs.rmSync(path.join(outDir, f));
    const desktopLines = own(execFileSync(desktopBinary, ['--headless', '--script', '-', '--prefs', path.join(outDir, 'demo.db')],
      { input: scenario, encoding: 'utf8' }).split('\n').filter((l) => l !== ''));
    const pageRun = await runInPage(page, scenario);
    const pageLines = own(pageRun.lines);
    const differs = pageLines.findIndex((l, i) => l !== desktopLines[i]);
    check('a scenario prints in the page what it prints on the desktop',
      pageRun.status === 0 && differs < 0 && pageLines.length === desktopLines.length,
      `status ${pageRun.status}; ${pageLines.length} lines against ${desktopLines.length}; first difference: ` +
      `${JSON.stringify(pageLines[differs])} against ${JSON.stringify(desktopLines[differs])}`);

    // A level won with the mouse: PLAY, the right answer (the second) twice; the coins claimed
    // and on to the next level with a finger. Each button is clicked until the game shows it took the click.
    const [play, answer, claim, next] = positions.map(([x, y]) => onPage(x, y));
    const coinsBefore = await storedInt(page, 'Money');
    const clickUntil = (what, at, done, timeoutMs) => until(what, async () => {
      await page.mouse.click(at.x, at.y);
      await sleep(300);
      return done();
    }, timeoutMs);
    // The same with a finger: the first touch, as SDL reports it, is the mouse.
    const tapUntil = (what, at, done, timeoutMs) => until(what, async () => {
      await page.touchscreen.tap(at.x, at.y);
      await sleep(300);
      return done();
    }, timeoutMs);
    const audioState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    const audioBefore = await audioState();
    let won = false;
    try {
      await clickUntil('the level started', play, () => streamHas(page, 'sound tap'), 20000);
      const audioAfter = await until('the audio started', async () => { const a = await audioState(); return a === 'running' && a; }, 5000).catch(() => audioState());
      check('sound starts at the first tap, not before', audioBefore === 'none' && audioAfter === 'running',
        `audio before the tap: ${audioBefore}, after: ${audioAfter}`);
      await clickUntil('the level won', answer, () => streamHas(page, 'services save-level'), 60000);
      await sleep(2000);  // the panel comes in
      figures.framesPerSecond = await framesPerSecond(page);
      await tapUntil('the coins claimed', claim, async () => (await storedInt(page, 'Money')) > coinsBefore, 20000);
      await sleep(1500);
      await tapUntil('the next level', next, () => streamHas(page, 'scene Level2'), 20000);
      won = true;
      check('a level is won through pointer events (mouse and touch)', true);
    } catch (e) {
      check('a level is won through pointer events (mouse and touch)', false, e.message);
    }

    // Coins and progress through a reload.
    await page.evaluate(() => Module.sirStoreSaved());
    const coinsWon = await storedInt(page, 'Money');
    await page.reload();
    await until('the first frame after the reload', () => page.evaluate(() => typeof Module !== 'undefined' && Module.sirFrames > 0), 30000);
    const coinsAfter = await storedInt(page, 'Money');
    const nextLevel = await until('a level scene after the reload', () => streamHas(page, 'scene Level'), 30000);
    check('coins and progress survive a reload',
      won && coinsWon > coinsBefore && coinsAfter === coinsWon && nextLevel.line.includes('scene Level2'),
      `coins ${coinsBefore} -> ${coinsWon}, after the reload ${coinsAfter}; ${nextLevel.line}`);

    // Another tab in front hides the page: the pause comes, and no game time passes until it shows.
    const other = await browser.newPage();
    await other.bringToFront();
    await until('the page hidden', () => page.evaluate(() => document.hidden), 5000);
    await sleep(1500);
    await page.bringToFront();
    await until('the page shown', () => page.evaluate(() => !document.hidden), 5000);
    const pause = await until('app pause', () => streamHas(page, 'app pause'), 5000);
    const resume = await until('app resume', () => streamHas(page, 'app resume'), 5000);
    check('a hidden page passes no game time', resume.time - pause.time < 0.1,
      `paused at ${pause.time} s, resumed at ${resume.time} s of game time`);
    await other.close();

    for (const [language, code] of [[8, 'ar'], [3, 'ja']]) {
      const d = await comparePictures(page, language, code);
      check(`the answers view in ${code} matches the desktop's`, !d.error && d.mean < 2 && d.farShare < 0.01,
        d.error || `mean difference ${d.mean.toFixed(2)}, ${(d.farShare * 100).toFixed(2)}% of pixels far off`);
    }
    check('no console error in the whole run', errors.length === 0, errors.join(' | '));
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`figures: ${(figures.compressedBytes / 1e6).toFixed(2)} MB compressed, first frame ${figures.firstFrameMs} ms, ` +
              `${figures.framesPerSecond} frames/s on the level view, ${figures.homeFramesPerSecond} on its home view`);
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2));
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(`browser test: ${e.stack || e}`);
  process.exit(1);
});
