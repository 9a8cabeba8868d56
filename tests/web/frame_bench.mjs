// Frame time of the browser build, measured in the page, beside the desktop build's figure; and
// the start-up, step by step.
//
//   node tests/web/frame_bench.mjs [SECONDS]     (scripts/web --bench builds first, then runs this)
//   FB_START_RUNS=N                              cold starts to time (5)
//
// In Debian's chromium (WebGL 2 on SwiftShader, the CPU) at the desktop benchmark's 540 x 960:
// first FB_START_RUNS cold starts (each in a browser just launched, a fresh profile), then the
// title screen of a fresh profile, then the first guided level as the built-in player plays it.
// For each: the interval between the browser's animation frames (what the player sees), and the
// game's own cost of a frame in the page (web_main.cpp times its frame function: the engine's frame
// and the WebGL calls that draw it; the rasterising itself runs in the browser's GPU process).
// Then the desktop title figure from build/fixbench as bench/frame_bench measures it: --frames N
// --no-vsync --stats FILE, offscreen on Mesa's llvmpipe. Only loopback is used.

import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildDir, launchBrowser, root, startServer } from './page_host.mjs';

const kViewport = { width: 540, height: 960 };
const seconds = Number(process.argv[2] || 5);
const desktopFrames = 300;
const startRuns = Number(process.env.FB_START_RUNS || 5);

function summary(values) {
  if (values.length === 0) return null;
  const sorted = [...values].sort((a, b) => a - b);
  const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { n: values.length, median: pick(0.5), p95: pick(0.95), mean: values.reduce((a, b) => a + b, 0) / values.length };
}

function line(name, s) {
  if (!s) return `  ${name}: no frames`;
  return `  ${name}: median ${s.median.toFixed(2)} ms, 95th percentile ${s.p95.toFixed(2)} ms, mean ${s.mean.toFixed(2)} ms (${s.n} frames)`;
}

// Samples `seconds` of frames in the page: the animation-frame intervals from a loop of our own,
// and the game's frame costs from its ring (Module.fbFrames), taken for the same span.
async function sample(page) {
  return page.evaluate(async (ms) => {
    const ring = Module.fbFrames;
    const first = ring.count;
    const intervals = [];
    await new Promise((done) => {
      let last = 0;
      const end = performance.now() + ms;
      const step = (t) => {
        if (last) intervals.push(t - last);
        last = t;
        if (t < end) requestAnimationFrame(step);
        else done();
      };
      requestAnimationFrame(step);
    });
    const count = Math.min(ring.count - first, ring.cpuMs.length);
    const costs = [];
    for (let i = ring.count - count; i < ring.count; ++i) costs.push(ring.cpuMs[i % ring.cpuMs.length]);
    return { intervals, costs };
  }, seconds * 1000);
}

// One cold start: a browser just launched, a fresh profile. When the page's files had arrived and
// when each step of the start was done (web_main.cpp marks them), in ms since the page began loading.
async function coldStart(url) {
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({ viewport: kViewport, deviceScaleFactor: 1 });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.fbFirstFrameMs, null, { timeout: 30000 });
    return await page.evaluate(() => {
      const files = {};
      for (const r of performance.getEntriesByType('resource')) {
        const ext = r.name.split('.').pop();
        if (['js', 'wasm', 'data'].includes(ext)) files[ext] = r.responseEnd;
      }
      return { files, steps: Module.fbStartup, firstFrame: Module.fbFirstFrameMs };
    });
  } finally {
    await browser.close();
  }
}

async function measurePage(browser, url, warmupMs) {
  const context = await browser.newContext({ viewport: kViewport, deviceScaleFactor: 1 });
  await context.route('**/*', (route) =>
    new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort());
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.fbFrames, null, { timeout: 30000 });
  await page.waitForTimeout(warmupMs);
  const figures = await sample(page);
  await context.close();
  return { intervals: summary(figures.intervals), costs: summary(figures.costs) };
}

function desktopTitle() {
  const exe = process.env.FIXBENCH_EXE || join(root, 'build', 'fixbench');
  if (!existsSync(exe)) return null;
  const dir = mkdtempSync(join(tmpdir(), 'fixbench-frame-bench-'));
  try {
    const statsFile = join(dir, 'stats.json');
    const run = spawnSync(exe, ['--frames', String(desktopFrames), '--no-vsync', '--stats', statsFile, '--data-dir', join(dir, 'data')], {
      env: { SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', ...process.env },
      stdio: ['ignore', 'ignore', 'inherit'],
      timeout: 120000,
    });
    if (run.status !== 0) return { error: `${exe} failed (status ${run.status})` };
    const s = JSON.parse(readFileSync(statsFile, 'utf8'));
    const per = (x) => (x * 1000) / s.measuredFrames;
    return {
      size: `${s.width} x ${s.height}`,
      renderer: s.glRenderer,
      wall: per(s.measuredWallSeconds),
      cpu: per(s.measuredCpuSeconds),
      loop: per(s.measuredMainThreadCpuSeconds),
      frames: s.measuredFrames,
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

if (!existsSync(join(buildDir, 'fixbench.html'))) {
  console.error(`no web build in ${buildDir}: run scripts/web --build`);
  process.exit(1);
}
const { url, server } = await startServer();
const starts = [];
try {
  for (let i = 0; i < startRuns; ++i) starts.push(await coldStart(`${url}/fixbench.html`));
} catch (e) {
  server.kill();
  throw e;
}
const browser = await launchBrowser();
let title, guided;
try {
  title = await measurePage(browser, `${url}/fixbench.html`, 2000);
  guided = await measurePage(browser, `${url}/fixbench.html?autoplay&levels=1`, 1500);
} finally {
  await browser.close();
  server.kill();
}

const round = (v) => (v === undefined ? '-' : String(Math.round(v)));
console.log(`browser start-up, ${startRuns} cold starts (ms since the page began loading; first frame last):`);
console.log('  files arrived js/wasm/data | main, font, assets, canvas, stored files back, engine, scene | first frame');
for (const s of starts) {
  const st = s.steps || {};
  console.log(`  ${round(s.files.js)}/${round(s.files.wasm)}/${round(s.files.data)} | ` +
    `${['main', 'font', 'assets', 'canvas', 'storage', 'engine', 'scene'].map((k) => round(st[k])).join(', ')} | ${round(s.firstFrame)}`);
}
const firsts = starts.map((s) => s.firstFrame).sort((a, b) => a - b);
console.log(`  first frame: ${round(firsts[0])}-${round(firsts[firsts.length - 1])} ms`);
console.log(`browser: chromium, WebGL 2 on SwiftShader, ${kViewport.width} x ${kViewport.height}, ${seconds} s each`);
console.log(' title screen');
console.log(line('animation-frame interval', title.intervals));
console.log(line('game frame cost in the page', title.costs));
console.log(' first guided level (built-in player)');
console.log(line('animation-frame interval', guided.intervals));
console.log(line('game frame cost in the page', guided.costs));
const desktop = desktopTitle();
if (!desktop) console.log('desktop: not built (build/fixbench is missing)');
else if (desktop.error) console.log(`desktop: ${desktop.error}`);
else {
  console.log(`desktop: build/fixbench, ${desktop.renderer}, ${desktop.size}, no vsync, ${desktop.frames} frames after the warm-up`);
  console.log(' title screen');
  console.log(`  wall time ${desktop.wall.toFixed(2)} ms a frame; CPU ${desktop.cpu.toFixed(2)} ms a frame (every thread, the driver's rasteriser included), ${desktop.loop.toFixed(2)} ms on the game loop's thread`);
}
