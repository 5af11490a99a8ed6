// Plays the web site in headless Chromium emulating a phone (390 x 844, touch), as a person would: the site is
// served as a host serves it (src/app/web/serve.py: precompressed files, cache headers). It checks that the
// page is installable, measures its first frame and first tap against an empty WebGL 2 page and its transfer,
// sees the page sleep on a still start screen, wins level 1 by taps (a push vibrates; the won level asks for
// persistent storage), cuts the network, reloads, finds the progress and plays level 2 offline, reconnects,
// and checks sound, a lost WebGL context, keys and a second tab. Where to tap comes from the game itself
// (tileduel_query). Usage: node play.mjs SITE_DIR [SCREENSHOT_DIR]
import {spawn} from 'node:child_process';
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const shotDir = path.resolve(process.argv[3] || path.join(siteDir, '..', 'browser-test'));
const serveScript = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'src', 'app', 'web', 'serve.py');
const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const deadline = Date.now() + Number(process.env.TILEDUEL_WEB_TEST_SECONDS || 600) * 1000;
const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

if (!fs.existsSync(path.join(siteDir, 'index.html'))) {
  console.log(`SKIP: ${siteDir}/index.html is missing (./run --web --no-serve builds it)`);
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

// The site's server, as ./run --web starts it; `port` 0 picks one. Resolves to the child and its port.
const startServer = port => new Promise((resolve, reject) => {
  const child = spawn(python, [serveScript, siteDir, '--port', String(port)], {stdio: ['ignore', 'pipe', 'inherit']});
  let text = '';
  child.stdout.on('data', chunk => {
    text += chunk;
    const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
    if (found) resolve({child, port: Number(found[1])});
  });
  child.on('exit', code => reject(new Error(`the site's server stopped (${code}): ${text}`)));
});
const stopServer = server => new Promise(resolve => {
  server.child.removeAllListeners('exit');
  server.child.on('exit', resolve);
  server.child.kill('SIGTERM');
});
let server = await startServer(0);
const url = `http://127.0.0.1:${server.port}/`;

// The floor: a page that only draws an empty WebGL 2 frame, from a server of its own in the same browser.
const floorServer = http.createServer((req, res) => {
  res.writeHead(200, {'Content-Type': 'text/html'});
  res.end('<!doctype html><meta name="viewport" content="width=device-width"><canvas></canvas><script>' +
          'const gl = document.querySelector("canvas").getContext("webgl2"); gl.clearColor(0, 0, 0, 1);' +
          'gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(() => { window.floorMs = performance.now(); });</script>');
});
await new Promise(resolve => floorServer.listen(0, '127.0.0.1', resolve));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tileduel-chromium-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
         '--disable-dev-shm-usage', '--no-first-run', '--mute-audio', '--autoplay-policy=user-gesture-required'],
});

let failed = false;
const fail = message => { console.error(`FAIL: ${message}`); failed = true; };
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

try {
  const page = await browser.newPage();
  await page.setViewport(phone);
  // Counts the page's animation-frame requests, its vibrations and its persistent-storage requests.
  await page.evaluateOnNewDocument(() => {
    window.tileduelSeen = {frames: 0, vibrations: [], persist: 0};
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = callback => { window.tileduelSeen.frames += 1; return request(callback); };
    if (navigator.vibrate) {
      const vibrate = navigator.vibrate.bind(navigator);
      navigator.vibrate = pattern => { window.tileduelSeen.vibrations.push(pattern); return vibrate(pattern); };
    }
    if (navigator.storage && navigator.storage.persist) {
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { window.tileduelSeen.persist += 1; return persist(); };
    }
  });
  const client = await page.target().createCDPSession();
  await client.send('Network.enable');
  let transferred = 0;
  client.on('Network.loadingFinished', event => { transferred += event.encodedDataLength; });
  const lines = [];
  page.on('console', message => lines.push(message.text()));
  page.on('pageerror', error => lines.push(`page error: ${error.message}`));

  // Opens the page and waits for the table's first frame; returns when the table was drawn and first took a
  // tap, in milliseconds from the navigation's start.
  const milestone = name => {
    const line = lines.find(l => l.startsWith(`tileduel: ${name} at `));
    return line ? Number(/ at (\d+) ms/.exec(line)[1]) : null;
  };
  const open = async (reload, address = url) => {
    lines.length = 0;
    if (reload) await page.reload({waitUntil: 'load'}); else await page.goto(address, {waitUntil: 'load'});
    // A reload may open a dialog over the table first: it waits for the table only.
    while (milestone(reload ? 'table' : 'tappable') === null) {
      if (Date.now() > deadline) throw new Error(`the table never asked for a tap; the page said:\n${lines.join('\n')}`);
      await sleep(20);
    }
    return {table: milestone('table'), tappable: milestone('tappable')};
  };
  const query = () => page.evaluate(() => JSON.parse(Module.ccall('tileduel_query', 'string', [], [])));
  const seen = () => page.evaluate(() => window.tileduelSeen);
  const canvasBox = async () => (await page.$('#canvas')).boundingBox();
  const tap = async point => {
    const box = await canvasBox();
    await page.touchscreen.tap(box.x + point.x, box.y + point.y);
  };
  const waitFor = async (test, what) => {
    for (;;) {
      const state = await query();
      if (test(state)) return state;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(state)}`);
      await sleep(100);
    }
  };
  // Plays the current level by touch until it is won (a lost try is retried); returns the taps it took.
  const winLevel = async level => {
    let taps = 0, losses = 0;
    for (;;) {
      const state = await waitFor(s => s.scene === 'Game' && (s.tap || s.status === 'Win'), 'something to tap');
      if (state.status === 'Win' && state.nextLevel > level) return {taps, losses};
      if (state.status === 'Fail' && state.tap && state.tap.what === 'answer') losses += 1;
      if (losses > 5) throw new Error(`level ${level} was lost six times`);
      if (!state.tap) { await sleep(100); continue; }
      const before = state;
      await tap(state.tap);
      taps += 1;
      if (taps === 6 && level === 1) await page.screenshot({path: path.join(shotDir, 'playing.png')});
      // A person waits for the table to settle before the next tap.
      await waitFor(s => s.pushes !== before.pushes || s.scene !== 'Game' || s.started !== before.started ||
                         s.status !== before.status || !s.tap || s.tap.x !== before.tap.x || s.tap.y !== before.tap.y,
                    'the tap to take effect');
    }
  };
  // Taps through the end-of-level panels to the next level's start screen.
  const onToLevel = async level => {
    for (;;) {
      const state = await waitFor(s => (s.scene === 'Game' && s.level === level && s.tap && s.tap.what === 'start') || s.tap,
                                  `the way to level ${level}`);
      if (state.level === level && state.tap.what === 'start') return;
      await tap(state.tap);
      await sleep(400);
    }
  };

  // The floor, then the game's first visit with an empty cache.
  await page.goto(`http://127.0.0.1:${floorServer.address().port}/`, {waitUntil: 'load'});
  const floorMs = await page.waitForFunction(() => window.floorMs, {polling: 20}).then(h => h.jsonValue());
  transferred = 0;
  const first = await open(false);
  const firstTransfer = transferred;
  fs.writeFileSync(path.join(shotDir, 'console-first.txt'), lines.join('\n') + '\n');
  console.log(`first visit: table drawn at ${first.table} ms, tappable at ${first.tappable} ms after navigation start; ` +
              `an empty WebGL 2 page's first frame at ${floorMs.toFixed(0)} ms: ratios ` +
              `${(first.table / floorMs).toFixed(2)} and ${(first.tappable / floorMs).toFixed(2)}; ` +
              `${(firstTransfer / 1e6).toFixed(3)} MB transferred`);
  if (firstTransfer > 0.7e6) fail(`the first visit transferred ${(firstTransfer / 1e6).toFixed(3)} MB, over 0.7 MB`);
  const status = await page.$eval('#status', e => getComputedStyle(e).display);
  if (status !== 'none') fail(`"Loading Tile Duel…" is still shown over the drawn table (${status})`);

  // Installable: the manifest with its icons, nothing for the browser to object to.
  const manifest = await client.send('Page.getAppManifest');
  const parsed = JSON.parse(manifest.data || '{}');
  if (manifest.errors.length) fail(`the manifest has errors: ${JSON.stringify(manifest.errors)}`);
  const sizes = (parsed.icons || []).map(i => `${i.sizes}/${i.purpose}`);
  for (const want of ['192x192/any', '512x512/any', '192x192/maskable', '512x512/maskable']) {
    if (!sizes.includes(want)) fail(`the manifest has no ${want} icon (${sizes.join(', ')})`);
  }
  if (parsed.display !== 'standalone' || parsed.orientation !== 'portrait') {
    fail(`the manifest asks for display ${parsed.display}, orientation ${parsed.orientation}`);
  }
  const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
  if (installabilityErrors.length) fail(`the page is not installable: ${JSON.stringify(installabilityErrors)}`);
  else console.log('the page is installable (manifest, icons 192 and 512 with maskable ones)');
  const head = await page.evaluate(() => ({
    viewport: document.querySelector('meta[name=viewport]').content,
    touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
    appleIcon: !!document.querySelector('link[rel=apple-touch-icon]'),
    favicon: !!document.querySelector('link[rel=icon]'),
  }));
  if (/user-scalable=no|maximum-scale/.test(head.viewport) || head.touchAction !== 'pinch-zoom') {
    fail(`pinch-zoom is blocked (viewport "${head.viewport}", canvas touch-action ${head.touchAction})`);
  }
  if (!head.appleIcon || !head.favicon) fail('the page links no apple-touch-icon or no favicon');

  let state = await waitFor(s => s.scene === 'Game' && s.tap, 'the start screen');
  if (state.level !== 1) fail(`a fresh page starts on level ${state.level}, not 1`);
  await page.screenshot({path: path.join(shotDir, 'start.png')});
  // A still start screen sleeps: no animation frame is asked for, and the canvas keeps its picture.
  await waitFor(s => s.asleep, 'the still start screen to sleep');
  const before = await seen();
  const frameBefore = (await query()).frame;
  await sleep(5000);
  const after = await seen();
  if (after.frames !== before.frames || (await query()).frame !== frameBefore) {
    fail(`the still start screen asked for ${after.frames - before.frames} animation frames in 5 s`);
  } else {
    console.log('the still start screen asked for no animation frame in 5 s');
  }
  const still = await page.screenshot({path: path.join(shotDir, 'start-still.png')});
  if (still.length < 30000) fail(`the still start screen's canvas looks blank (${still.length} bytes of picture)`);

  // A phone held sideways is asked to turn upright.
  await page.setViewport({...phone, width: 844, height: 390});
  const upright = await page.$eval('#upright', e => getComputedStyle(e).display + ' ' + e.textContent);
  if (!upright.startsWith('flex')) fail(`a phone held sideways sees no hint to turn it (${upright})`);
  await page.setViewport(phone);

  const won = await winLevel(1);
  console.log(`level 1 won after ${won.taps} taps${won.losses ? ` and ${won.losses} lost tries` : ''}`);
  await page.screenshot({path: path.join(shotDir, 'won.png')});
  state = await query();
  if (state.nextLevel !== 2) fail(`after the win the saved next level is ${state.nextLevel}, not 2`);
  const played = await seen();
  if (!played.vibrations.length) fail('no push vibrated (navigator.vibrate was never called)');
  else console.log(`pushes vibrated ${played.vibrations.length} times (${played.vibrations[0]} ms)`);
  await page.waitForFunction(() => window.tileduelSeen.persist > 0, {timeout: 5000, polling: 100}).then(
    () => console.log('the won level asked the browser to keep the saves'),
    () => fail('the won level did not ask for persistent storage'));

  await onToLevel(2);
  console.log('level 2 is on the start screen');
  // The sound ran after the taps, through the worklet, and rests while nothing plays.
  const audio = await page.evaluate(() => {
    const a = Module.tileduelAudio;
    return a ? {kind: a.kind, ran: a.ran} : {kind: 'none'};
  });
  if (audio.kind !== 'worklet' || !audio.ran) fail(`the sound did not run through an AudioWorklet (${JSON.stringify(audio)})`);
  await page.waitForFunction(() => Module.tileduelAudio.ctx.state === 'suspended', {timeout: 8000, polling: 100}).then(
    () => console.log('the sound ran through an AudioWorklet and is suspended while nothing plays'),
    () => fail('the audio context still runs on a silent start screen'));

  // Offline: the service worker controls the page; with the server gone a reload still plays.
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, {timeout: 20000, polling: 100})
    .catch(() => { throw new Error('no service worker controls the page'); });
  await sleep(1500);  // the saves reach IndexedDB after the write batch
  console.log('a service worker controls the page; the network is cut');
  await stopServer(server);
  const offline = await open(true);
  console.log(`offline reload: table drawn at ${offline.table} ms`);
  state = await waitFor(s => s.scene === 'Game' && s.tap, 'the start screen after the offline reload');
  if (state.level !== 2 || state.nextLevel !== 2) {
    fail(`after the offline reload the game is on level ${state.level} (saved next level ${state.nextLevel}), not 2`);
  } else {
    console.log('after the offline reload the game is on level 2: the progress survived');
  }
  await page.screenshot({path: path.join(shotDir, 'offline-reload.png')});
  // A mouse works as well as a finger: clicks answer what asks and start level 2; taps play it.
  for (;;) {
    state = await waitFor(s => s.scene === 'Game' && (s.started || s.tap), 'something to click');
    if (state.started) break;
    const box = await canvasBox();
    await page.mouse.click(box.x + state.tap.x, box.y + state.tap.y);
    await sleep(400);
  }
  console.log('mouse clicks started level 2');
  const offlineWin = await winLevel(2);
  console.log(`level 2 won offline after ${offlineWin.taps} taps`);
  await sleep(1500);

  // Reconnected: the page comes from the network again, on the saved level.
  server = await startServer(server.port);
  await open(true);
  state = await waitFor(s => s.scene === 'Game' && s.tap, 'the start screen after reconnecting');
  if (state.level !== 3 || state.nextLevel !== 3) fail(`after reconnecting the game is on level ${state.level}, not 3`);
  else console.log('reconnected: the reload is on level 3, won offline');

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
  if (state.level !== 3 || state.nextLevel !== 3) {
    fail(`a player's N moved the level on: ${JSON.stringify(state)}`);
  } else {
    console.log("a player's N changed nothing");
  }
  await open(false, `${url}?developer`);
  await waitFor(s => s.scene === 'Game' && s.level === 3, 'the developer page on level 3');
  await page.keyboard.press('n');
  state = await waitFor(s => s.scene === 'Game' && s.level === 4, 'the developer key N to open level 4');
  console.log('the developer key N opened level 4');
  // Enter starts the level, as Play would (an answer a dialog asks for first is tapped).
  for (;;) {
    state = await waitFor(s => s.scene === 'Game' && (s.started || s.tap), 'something to answer or Enter to start level 4');
    if (state.started) break;
    if (state.tap.what === 'start') {
      await page.keyboard.press('Enter');
      state = await waitFor(s => s.started || (s.tap && s.tap.what !== 'start'), 'Enter to start level 4');
      if (state.started) { console.log('Enter started level 4'); break; }
    } else {
      await tap(state.tap);
      await sleep(400);
    }
  }

  // The pages the settings link to are the site's own.
  for (const name of ['privacy.html', 'terms.html']) {
    const text = await page.evaluate(async n => (await fetch(n)).text(), name);
    if (!/Tile Duel/.test(text) || !/nothing is sent|no payment/i.test(text)) fail(`${name} is not the site's page`);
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
  await stopServer(server).catch(() => {});
  floorServer.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
process.exit(failed ? 1 : 0);
