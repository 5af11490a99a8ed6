// Plays the web build in headless Chromium by touch, as a person on a phone would: taps to start level 1,
// taps columns until the level is won (answering whatever dialog asks), checks that the next level is
// saved, reloads the page and checks that the progress came back. Where to tap comes from the game itself
// (tileduel_query). Usage: node play.mjs BUILD_WEB_DIR [SCREENSHOT_DIR]
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const webDir = path.resolve(process.argv[2] || 'build-web');
const shotDir = path.resolve(process.argv[3] || path.join(webDir, 'browser-test'));
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const deadline = Date.now() + Number(process.env.TILEDUEL_WEB_TEST_SECONDS || 600) * 1000;
const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

if (!fs.existsSync(path.join(webDir, 'index.html'))) {
  console.log(`SKIP: ${webDir}/index.html is missing (./run --web --no-serve builds it)`);
  process.exit(77);
}
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch (error) {
  console.log(`SKIP: puppeteer-core is not installed in tests/web (./test installs it): ${error.message}`);
  process.exit(77);
}
if (!fs.existsSync(chromium)) {
  console.log(`SKIP: no Chromium at ${chromium}`);
  process.exit(77);
}
fs.mkdirSync(shotDir, {recursive: true});

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
               '.ttf': 'font/ttf'};
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  if (name === '/__floor.html') {
    res.writeHead(200, {'Content-Type': 'text/html'});
    res.end('<!doctype html><meta name="viewport" content="width=device-width"><canvas></canvas>');
    return;
  }
  const file = path.join(webDir, name === '/' ? 'index.html' : name);
  if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
  fs.createReadStream(file).pipe(res);
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tileduel-chromium-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
         '--disable-dev-shm-usage', '--no-first-run', '--mute-audio'],
});

let failed = false;
const fail = message => { console.error(`FAIL: ${message}`); failed = true; };
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

try {
  const page = await browser.newPage();
  await page.setViewport(phone);
  const lines = [];
  page.on('console', message => lines.push(message.text()));
  page.on('pageerror', error => lines.push(`page error: ${error.message}`));

  // Opens the page and waits for the game's first frame; returns the milliseconds it took.
  const open = async (reload, address = url) => {
    lines.length = 0;
    const started = Date.now();
    if (reload) await page.reload({waitUntil: 'load'}); else await page.goto(address, {waitUntil: 'load'});
    while (!lines.includes('tileduel: first frame')) {
      if (Date.now() > deadline) throw new Error(`no first frame; the page said:\n${lines.join('\n')}`);
      await sleep(20);
    }
    return Date.now() - started;
  };
  const query = () => page.evaluate(() => JSON.parse(Module.ccall('tileduel_query', 'string', [], [])));
  // Waits until a second of frames passes with nothing drawn; returns how many frames that was.
  const waitForStill = async what => {
    for (;;) {
      const before = await query();
      await sleep(1000);
      const after = await query();
      if (after.drawnFrames === before.drawnFrames && after.frame - before.frame >= 10) {
        return {frames: after.frame - before.frame};
      }
      if (Date.now() > deadline) {
        throw new Error(`${what} kept drawing: ${after.drawnFrames - before.drawnFrames} of ${after.frame - before.frame} frames`);
      }
    }
  };
  const canvasBox = async () => (await page.$('#canvas')).boundingBox();
  const tap = async point => {
    const box = await canvasBox();
    await page.touchscreen.tap(box.x + point.x, box.y + point.y);
  };
  // Waits until the game is on the "Game" scene and asks for a tap (or a timeout).
  const waitFor = async (test, what) => {
    for (;;) {
      const state = await query();
      if (test(state)) return state;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(state)}`);
      await sleep(100);
    }
  };

  // The floor: a page that only starts an animation frame, from the same server in the same browser.
  const floorStarted = Date.now();
  await page.goto(`${url}__floor.html`, {waitUntil: 'load'});
  await page.evaluate(() => new Promise(resolve => requestAnimationFrame(resolve)));
  const floorMs = Date.now() - floorStarted;
  const firstMs = await open(false);
  fs.writeFileSync(path.join(shotDir, 'console-first.txt'), lines.join('\n') + '\n');
  console.log(`first frame ${firstMs} ms after opening the page (an empty page's first animation frame: ${floorMs} ms, ` +
              `ratio ${(firstMs / Math.max(1, floorMs)).toFixed(1)})`);
  let state = await waitFor(s => s.scene === 'Game' && s.tap, 'the start screen');
  if (state.level !== 1) fail(`a fresh page starts on level ${state.level}, not 1`);
  await page.screenshot({path: path.join(shotDir, 'start.png')});
  // A still start screen stops drawing: the frames go on, the drawn count stays, and the canvas keeps its picture.
  const drawnStill = await waitForStill('the still start screen');
  console.log(`the still start screen drew no frame in ${drawnStill.frames} frames`);
  const still = await page.screenshot({path: path.join(shotDir, 'start-still.png')});
  if (still.length < 30000) fail(`the still start screen's canvas looks blank (${still.length} bytes of picture)`);

  // Plays until the level is won; a lost level is retried from its failed panel.
  let taps = 0, won = false, losses = 0;
  while (!won) {
    state = await waitFor(s => s.scene === 'Game' && (s.tap || s.status === 'Win'), 'something to tap');
    if (state.status === 'Win' && state.nextLevel > 1) { won = true; break; }
    if (state.status === 'Fail' && state.tap && state.tap.what === 'answer') losses += 1;
    if (!state.tap) { await sleep(100); continue; }
    const before = state;
    await tap(state.tap);
    taps += 1;
    if (taps === 6) await page.screenshot({path: path.join(shotDir, 'playing.png')});
    // A person waits for the table to settle before the next tap.
    await waitFor(s => s.pushes !== before.pushes || s.scene !== 'Game' || s.started !== before.started ||
                       s.status !== before.status || !s.tap || s.tap.x !== before.tap.x || s.tap.y !== before.tap.y,
                  'the tap to take effect');
    if (losses > 5) throw new Error('level 1 was lost six times');
  }
  console.log(`level 1 won after ${taps} taps${losses ? ` and ${losses} lost tries` : ''}`);
  await page.screenshot({path: path.join(shotDir, 'won.png')});
  if (state.nextLevel !== 2) fail(`after the win the saved next level is ${state.nextLevel}, not 2`);

  // The end-of-level panels lead on to level 2.
  for (;;) {
    state = await waitFor(s => (s.scene === 'Game' && s.level === 2 && s.tap && s.tap.what === 'start') || s.tap,
                          'the way to level 2');
    if (state.level === 2 && state.tap.what === 'start') break;
    await tap(state.tap);
    await sleep(400);
  }
  console.log('level 2 is on the start screen');
  await sleep(1500);  // the saves reach IndexedDB after the write batch

  const reloadMs = await open(true);
  console.log(`first frame ${reloadMs} ms after the reload`);
  state = await waitFor(s => s.scene === 'Game' && s.tap, 'the start screen after the reload');
  if (state.level !== 2 || state.nextLevel !== 2) {
    fail(`after the reload the game is on level ${state.level} (saved next level ${state.nextLevel}), not 2`);
  } else {
    console.log('after the reload the game is on level 2: the progress survived');
  }
  await page.screenshot({path: path.join(shotDir, 'after-reload.png')});
  // A mouse works as well as a finger: clicks answer what asks and start level 2.
  for (;;) {
    state = await waitFor(s => s.scene === 'Game' && (s.started || s.tap), 'something to click');
    if (state.started) break;
    const box = await canvasBox();
    await page.mouse.click(box.x + state.tap.x, box.y + state.tap.y);
    await sleep(400);
  }
  console.log('mouse clicks started level 2');

  // The sound started with the first touch (browsers hold an audio context until a gesture).
  const audio = await page.evaluate(() => Module.tileduelAudio ? Module.tileduelAudio.ctx.state : 'none');
  if (audio !== 'running') fail(`the Web Audio context is ${audio} after the player's taps`);

  // A phone may take the WebGL context away; when it comes back the game draws again.
  await page.evaluate(() => {
    window.tileduelLoseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.tileduelLoseContext.loseContext();
  });
  await sleep(500);
  await page.evaluate(() => window.tileduelLoseContext.restoreContext());
  await waitFor(() => lines.some(l => l.includes('the WebGL context came back')), 'the WebGL context to come back');
  await sleep(1000);
  const restored = await page.screenshot({path: path.join(shotDir, 'context-restored.png')});
  // A blank canvas compresses to a few kilobytes; the table with its pictures to far more.
  if (!lines.some(l => l.includes('the art is drawn again')) || restored.length < 30000) {
    fail(`after a lost WebGL context the game did not draw again (${restored.length} bytes of picture)`);
  } else {
    console.log('the game draws again after a lost WebGL context');
  }
  fs.writeFileSync(path.join(shotDir, 'console-reload.txt'), lines.join('\n') + '\n');

  // Keys reach the game too. A player's stray N changes nothing stored; in a developer's page (?developer in
  // its address) the developer key N moves on to the next level.
  await page.keyboard.press('n');
  await sleep(1500);
  state = await query();
  if (state.level !== 2 || state.nextLevel !== 2) {
    fail(`a player's N moved the level on: ${JSON.stringify(state)}`);
  } else {
    console.log("a player's N changed nothing");
  }
  await open(false, `${url}?developer`);
  await waitFor(s => s.scene === 'Game' && s.level === 2, 'the developer page on level 2');
  await page.keyboard.press('n');
  state = await waitFor(s => s.scene === 'Game' && s.level === 3, 'the developer key N to open level 3');
  console.log('the developer key N opened level 3');
  // Enter starts the level, as Play would (an answer a dialog asks for first is tapped).
  for (;;) {
    state = await waitFor(s => s.scene === 'Game' && (s.started || s.tap), 'something to answer or Enter to start level 3');
    if (state.started) break;
    if (state.tap.what === 'start') {
      await page.keyboard.press('Enter');
      state = await waitFor(s => s.started || (s.tap && s.tap.what !== 'start'), 'Enter to start level 3');
      if (state.started) { console.log('Enter started level 3'); break; }
    } else {
      await tap(state.tap);
      await sleep(400);
    }
  }

  // A second tab does not start on the same saves while the first is open.
  const second = await browser.newPage();
  await second.setViewport(phone);
  await second.goto(url, {waitUntil: 'load'});
  await sleep(2000);
  const secondStatus = await second.$eval('#status', element => element.textContent);
  const secondStarted = await second.evaluate(() => typeof Module !== 'undefined' && !!Module.calledRun);
  if (secondStarted || !/another tab/.test(secondStatus)) {
    fail(`a second tab started on the same saves (its page says "${secondStatus}")`);
  } else {
    console.log('a second tab waits for the first: "' + secondStatus + '"');
  }
  await second.close();
  const errors = lines.filter(l => /page error|Aborted|RuntimeError/.test(l));
  if (errors.length) fail(`the page reported errors:\n${errors.join('\n')}`);
} catch (error) {
  fail(error.message);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
process.exit(failed ? 1 : 0);
