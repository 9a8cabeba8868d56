// The browser build in a real browser: Debian's chromium, driven by playwright-core, with the page
// served from build-web/ on 127.0.0.1. Every request that leaves the machine is refused, so a page
// that reaches out fails here. Run by scripts/test when chromium and the web build are present:
//   node --test tests/web/browser_test.mjs

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildDir, launchBrowser, startServer } from './page_host.mjs';

// A phone held upright, and a desktop window on its side for the letterbox.
const kPortrait = { width: 432, height: 768 };

let server;
let baseUrl;
let browser;

// A fresh profile (its own IndexedDB) with touch, watching the console: errors, and the warnings
// WebGL gives for a call it refuses ("WebGL: INVALID_ENUM: ..."), which leave the picture wrong
// without an error. `refused` lists, in order, the addresses outside the machine that any of its
// tabs asked for (none is let through).
async function openPage(viewport = kPortrait) {
  const context = await browser.newContext({ hasTouch: true, viewport, deviceScaleFactor: 1, acceptDownloads: true });
  const refused = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (new URL(url).hostname === '127.0.0.1') return route.continue();
    refused.push(url);
    return route.abort();
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || (m.type() === 'warning' && m.text().startsWith('WebGL:'))) errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()}`));
  return { context, page, errors, refused };
}

async function load(page, query = '') {
  await page.goto(`${baseUrl}/fixbench.html${query}`);
  await page.waitForFunction(() => window.Module && Module.fbFirstFrameMs, null, { timeout: 30000 });
  return page.evaluate(() => Module.fbFirstFrameMs);
}

// A PNG's pixels, decoded by the page (as the browser shows it) and read back through a 2D canvas.
async function decodedPixels(page, png) {
  const shot = await page.evaluate(async (data) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    // Handed back as base64 text: a long array of numbers is slow to pass.
    const bytes = g.getImageData(0, 0, c.width, c.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, data: btoa(text) };
  }, png.toString('base64'));
  return { width: shot.width, height: shot.height, data: Buffer.from(shot.data, 'base64') };
}

// The canvas as the player sees it.
async function canvasPixels(page) {
  return decodedPixels(page, await page.locator('#canvas').screenshot());
}

function distinctColours(shot) {
  const seen = new Set();
  for (let i = 0; i < shot.data.length; i += 4) seen.add((shot.data[i] << 16) | (shot.data[i + 1] << 8) | shot.data[i + 2]);
  return seen.size;
}

// The share of pixels that differ clearly between two shots of the same size, over the whole shot
// or within `box` ({x, y, w, h} in page pixels).
function changedShare(a, b, box = { x: 0, y: 0, w: a.width, h: a.height }) {
  let changed = 0;
  for (let y = box.y; y < box.y + box.h; ++y)
    for (let x = box.x; x < box.x + box.w; ++x) {
      const i = (y * a.width + x) * 4;
      const d = Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]);
      if (d > 48) ++changed;
    }
  return changed / (box.w * box.h);
}

// A square of `half` pixels either side of a point given as fractions of the portrait page.
function around([fx, fy], half = 18) {
  return { x: Math.round(fx * kPortrait.width) - half, y: Math.round(fy * kPortrait.height) - half, w: 2 * half, h: 2 * half };
}

function at([fx, fy]) {
  return { x: Math.round(fx * kPortrait.width), y: Math.round(fy * kPortrait.height) };
}

// PLAY on the title: the middle of the screen's width, 70 % of the way down.
const kPlay = [0.5, 0.7];

async function analyticsHas(page, text, timeout = 15000) {
  await page.waitForFunction((t) => {
    try { return FS.readFile('/fixbench/analytics.jsonl', { encoding: 'utf8' }).includes(t); } catch (e) { return false; }
  }, text, { timeout, polling: 200 });
}

async function readDataFile(page, name) {
  return page.evaluate((n) => {
    try { return FS.readFile(`/fixbench/${n}`, { encoding: 'utf8' }); } catch (e) { return null; }
  }, name);
}

async function settings(page) {
  const text = await readDataFile(page, 'settings.json');
  return text ? JSON.parse(text) : {};
}

// Waits until the browser's store holds what the data folder holds (no copy running or due).
async function storeSettled(page) {
  await page.waitForFunction(() => !Module.fbStoreBusy && !Module.fbStoreAgain, null, { timeout: 10000 });
}

before(async () => {
  assert.ok(existsSync(join(buildDir, 'fixbench.html')), `no web build in ${buildDir}: run scripts/web --build`);
  ({ url: baseUrl, server } = await startServer());
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

describe('the page', () => {
  test('loads, draws a first frame and logs no error', async () => {
    const { context, page, errors } = await openPage();
    const firstFrameMs = await load(page);
    await page.waitForTimeout(1500);
    console.log(`# first frame ${Math.round(firstFrameMs)} ms after the page began loading`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('draws the title: a picture, not a flat fill', async () => {
    const { context, page, errors } = await openPage();
    await load(page);
    await page.waitForTimeout(1500);
    const shot = await canvasPixels(page);
    assert.ok(distinctColours(shot) > 200, `only ${distinctColours(shot)} colours on the title`);
    assert.deepEqual(errors, []);
    await context.close();
  });

  // The canvas covers the page; the game's portrait screen sits in the middle with bars beside it.
  test('letterboxes the portrait screen in a landscape page', async () => {
    const { context, page } = await openPage({ width: 900, height: 500 });
    await load(page);
    await page.waitForTimeout(1000);
    const shot = await canvasPixels(page);
    assert.equal(shot.width, 900);
    assert.equal(shot.height, 500);
    const at = (x, y) => [...shot.data.subarray((y * shot.width + x) * 4, (y * shot.width + x) * 4 + 3)];
    const screenWidth = Math.round(500 * 1080 / 1920);
    const left = Math.floor((900 - screenWidth) / 2);
    for (const y of [10, 250, 490]) {
      assert.deepEqual(at(5, y), at(left - 5, y), 'the left bar is one flat colour');
      assert.deepEqual(at(5, y), at(899 - 5, y), 'both bars match');
    }
    assert.notDeepEqual(at(5, 250), at(450, 250), 'the middle is the game, not the bar');
    await context.close();
  });
});

describe('playing', () => {
  test('a tap on Play starts the guided levels', async () => {
    const { context, page, errors } = await openPage();
    await load(page);
    await page.waitForTimeout(2500);
    const title = await canvasPixels(page);
    await page.touchscreen.tap(at(kPlay).x, at(kPlay).y);
    await analyticsHas(page, 'Level_Start:0');
    await page.waitForTimeout(2000);
    const guided = await canvasPixels(page);
    assert.ok(changedShare(title, guided) > 0.3, 'the title is still showing');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('mouse presses drive the pointer as a finger does', async () => {
    const { context, page, errors } = await openPage();
    await load(page);
    await page.waitForTimeout(2500);
    await page.mouse.click(at(kPlay).x, at(kPlay).y);
    await analyticsHas(page, 'Level_Start:0');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

// Where the first guided level's pieces sit, as fractions of the portrait page from its top left:
// the device waiting beside the turntable, the back cover once the device is on it, and the tray
// the cover goes to (the built-in player presses at the same points).
const kGuided = {
  device: [0.199, 0.710],
  backCover: [0.5, 0.264],
  coverTray: [0.216, 0.508],
  bowl: [0.73, 0.634],
};

describe('a finger on the guided level', () => {
  // A real touch sequence through the browser's input pipeline (CDP's touch events, as a touch
  // screen delivers them): press the back cover, hold it past its second, slide it onto its tray,
  // lift. The player sees the cover leave the device and lie on the tray.
  test('a touch drag takes the back cover off onto its tray', async () => {
    const { context, page, errors } = await openPage();
    await load(page);
    await page.waitForTimeout(2500);
    await page.touchscreen.tap(at(kPlay).x, at(kPlay).y);
    await analyticsHas(page, 'Level_Start:0');
    await page.waitForTimeout(2000);
    const device = at(kGuided.device);
    await page.touchscreen.tap(device.x, device.y);
    await page.waitForTimeout(2000);
    const before = await canvasPixels(page);

    const cdp = await context.newCDPSession(page);
    const touch = (type, p) =>
      cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
    const from = at(kGuided.backCover);
    const to = at(kGuided.coverTray);
    await touch('touchStart', from);
    await page.waitForTimeout(1250);
    const steps = 20;
    for (let i = 1; i <= steps; ++i) {
      await touch('touchMove', { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
      await page.waitForTimeout(25);
    }
    await page.waitForTimeout(300);
    await touch('touchEnd');
    await page.waitForTimeout(1500);
    const after = await canvasPixels(page);

    const tray = changedShare(before, after, around(kGuided.coverTray));
    const opened = changedShare(before, after, around(kGuided.backCover));
    const bowl = changedShare(before, after, around(kGuided.bowl));
    assert.ok(tray > 0.5, `the tray looks the same (${tray.toFixed(2)} of it changed): the cover is not on it`);
    assert.ok(opened > 0.5, `the device looks the same (${opened.toFixed(2)} changed): the cover is still on it`);
    assert.ok(bowl < 0.05, `the screw bowl changed too (${bowl.toFixed(2)}): the whole picture moved`);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('sound', () => {
  // Headless chromium lets a page's audio run before any gesture, so the autoplay rule itself is
  // not seen here; what is seen is that the game's sounds reach Web Audio and play.
  test('a tap on Play plays its click through Web Audio', async () => {
    const { context, page, errors } = await openPage();
    await load(page);
    await page.waitForTimeout(1500);
    const before = await page.evaluate(() => Module.fbAudio.started || 0);
    await page.touchscreen.tap(at(kPlay).x, at(kPlay).y);
    await page.waitForFunction((n) => Module.fbAudio.ctx.state === 'running' && Module.fbAudio.started > n, before,
      { timeout: 10000, polling: 100 });
    assert.deepEqual(errors, []);
    await context.close();
  });
});

// Where the completion panel's buttons sit, as fractions of the portrait page from its top left.
const kCompletion = {
  share: [0.852, 0.834],
  settings: [0.102, 0.177],
  likeUs: [0.102, 0.318],
};

describe('leaving the page: downloads and new tabs', () => {
  // One finished workshop level serves both: the built-in player plays a repair to the completion
  // panel and stops there, with the panel's buttons in reach.
  let run;
  before(async () => {
    run = await openPage();
    await load(run.page, '?autoplay&job=repair&levels=1');
    await run.page.waitForFunction(() => Module.fbSessionStatus !== undefined, null, { timeout: 240000, polling: 500 });
    assert.equal(await run.page.evaluate(() => Module.fbSessionStatus), 0);
    // The buttons pop in a few seconds after the panel.
    await run.page.waitForTimeout(5000);
  });
  after(async () => { if (run) await run.context.close(); });

  test('share saves the finished phone\'s picture as a PNG download', async () => {
    const { page, errors } = run;
    const share = at(kCompletion.share);
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: 15000 }),
      page.touchscreen.tap(share.x, share.y),
    ]);
    assert.match(download.suggestedFilename(), /\.png$/);
    const bytes = readFileSync(await download.path());
    assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'not a PNG file');
    // The picture itself: one the browser decodes, of a useful size, and not a flat fill.
    const picture = await decodedPixels(page, bytes);
    assert.ok(picture.width >= 100 && picture.height >= 100, `a ${picture.width} x ${picture.height} picture`);
    assert.ok(distinctColours(picture) > 100, `only ${distinctColours(picture)} colours in the shared picture`);
    assert.deepEqual(errors, []);
  });

  test('"Like us" opens the page in a new tab, and the game stays', async () => {
    const { context, page, errors, refused } = run;
    const gear = at(kCompletion.settings);
    await page.touchscreen.tap(gear.x, gear.y);
    await page.waitForTimeout(1500);
    const like = at(kCompletion.likeUs);
    const [tab] = await Promise.all([
      context.waitForEvent('page', { timeout: 10000 }),
      page.touchscreen.tap(like.x, like.y),
    ]);
    const expected = 'https://www.facebook.com/fixbench';
    // The tab's request is refused (no network here); that it was asked for is what counts.
    await tab.waitForEvent('requestfailed', { timeout: 10000 }).catch(() => {});
    assert.ok(refused.includes(expected), `the new tab asked for ${JSON.stringify(refused)}`);
    assert.notEqual(tab, page);
    assert.match(page.url(), /fixbench\.html/, 'the game\'s own tab was navigated away');
    assert.deepEqual(errors, []);
    await tab.close();
  });
});

describe('progress', () => {
  test('CurrentLvlNo survives a reload', async () => {
    const { context, page, errors } = await openPage();
    // The built-in player finishes the first guided level through the pointer, as a finger would.
    await load(page, '?autoplay&levels=1');
    await page.waitForFunction(() => Module.fbSessionStatus !== undefined, null, { timeout: 240000, polling: 500 });
    assert.equal(await page.evaluate(() => Module.fbSessionStatus), 0);
    const before = (await settings(page)).CurrentLvlNo;
    assert.ok(before >= 1, `CurrentLvlNo is ${before} after a completed level`);
    await storeSettled(page);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.fbFirstFrameMs, null, { timeout: 30000 });
    assert.equal((await settings(page)).CurrentLvlNo, before);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
