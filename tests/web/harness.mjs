// Drives the browser build in headless Chromium (Debian's, through playwright-core) over a
// static server of the build folder on the loopback address.
import { createRequire } from 'node:module';
import { spawn, execFileSync } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';

const require = createRequire(path.resolve(process.env.TH_WEB_NPM, 'node_modules') + '/');
const { chromium } = require('playwright-core');

export const webDir = path.resolve(process.env.TH_WEB_DIR);
// Phones' landscape size (a 6.1" phone held sideways).
export const phone = { width: 915, height: 412 };

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
    s.on('error', reject);
  });
}

export async function startServer(dir = webDir) {
  const port = await freePort();
  const proc = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '-d', dir],
                     { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; ++i) {
    try { if ((await fetch(url)).ok) return { url, stop: () => proc.kill() }; } catch { /* not up yet */ }
    await new Promise(r => setTimeout(r, 100));
  }
  proc.kill();
  throw new Error('the static server did not start');
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('which', [name]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

export async function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), args });
}

// A phone-sized page with touch, collecting the console (the game's log with --verbose).
export async function phonePage(browser) {
  const context = await browser.newContext({ viewport: phone, hasTouch: true, deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.lines = [];
  page.on('console', m => page.lines.push(m.text()));
  page.on('pageerror', e => page.lines.push('pageerror: ' + e));
  return { context, page };
}

export function gameUrl(base, { script, args = [] } = {}) {
  const q = new URLSearchParams();
  for (const a of ['--verbose', ...args]) q.append('arg', a);
  if (script) q.set('script', script);
  return base + '?' + q.toString();
}

export async function waitFirstFrame(page, timeout = 60000) {
  try {
    await page.waitForFunction(() => window.Module && Module.thFirstFrameMs > 0, null, { timeout });
  } catch (e) {
    throw new Error('no first frame: ' + e.message + '\nlast lines:\n' + page.lines.slice(-15).join('\n'));
  }
  return page.evaluate(() => Module.thFirstFrameMs);
}

export async function waitLine(page, text, timeout = 60000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const hit = page.lines.find(l => l.includes(text));
    if (hit) return hit;
    await page.waitForTimeout(100);
  }
  throw new Error(`no console line with "${text}" in ${timeout} ms; last lines:\n` + page.lines.slice(-15).join('\n'));
}

export async function waitExit(page, timeout = 120000) {
  await page.waitForFunction(() => window.thExitStatus !== undefined, null, { timeout });
  return page.evaluate(() => window.thExitStatus);
}

// The page's pixels as RGBA, decoded by the browser itself from a screenshot.
export async function pixels(page, file) {
  const png = await page.screenshot(file ? { path: file } : {});
  const data = await page.evaluate(async b64 => {
    const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
    const img = await createImageBitmap(blob);
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return { width: img.width, height: img.height, rgba: btoa(s) };
  }, png.toString('base64'));
  return { width: data.width, height: data.height, rgba: Buffer.from(data.rgba, 'base64') };
}

// The share of pixels in a rectangle that pass a test, and the centre of those that do.
export function region(pic, { x = 0, y = 0, w = pic.width, h = pic.height }, test) {
  let n = 0, sx = 0, sy = 0;
  for (let j = y; j < y + h; ++j)
    for (let i = x; i < x + w; ++i) {
      const k = (j * pic.width + i) * 4;
      if (test(pic.rgba[k], pic.rgba[k + 1], pic.rgba[k + 2])) { ++n; sx += i; sy += j; }
    }
  return { share: n / (w * h), x: n ? sx / n : -1, y: n ? sy / n : -1 };
}

export const cream = (r, g, b) => r > 225 && g > 215 && b > 190 && r - b < 60;
export const buttonGreen = (r, g, b) => g > 140 && g - r > 50 && g - b > 50;

// The truck's positions from expect-truck-finite lines ("truck at X Y Z").
export function truckPositions(lines) {
  return lines.map(l => /truck at (\S+) (\S+) (\S+)/.exec(l)).filter(Boolean).map(m => m.slice(1, 4).map(Number));
}
