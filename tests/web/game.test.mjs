// The browser build in headless Chromium at a phone's landscape size: the page loads, the
// consent is accepted by a tap, the menu appears, the progress survives a reload, a level
// starts and the truck moves under the built-in driver.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startServer, launch, phonePage, gameUrl, waitFirstFrame, waitLine, waitExit, pixels, region, cream,
         buttonGreen, truckPositions, webDir } from './harness.mjs';

const shots = process.env.TH_WEB_SHOTS || path.join(webDir, 'shots');
fs.mkdirSync(shots, { recursive: true });
// Ads that load at once and close themselves after a second keep the way to the menu short.
const quickAds = ['--ads', 'fill=1,latency=0,duration=1,autoclose=1'];
let server, browser;

before(async () => {
  server = await startServer();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

test('first visit: consent by a tap, the menu, then the progress survives a reload', async () => {
  const { context, page } = await phonePage(browser);
  await page.goto(gameUrl(server.url, { args: quickAds }));
  await waitFirstFrame(page);
  await waitLine(page, 'Renderer: OpenGL ES 3.0 (WebGL 2.0');
  await page.waitForTimeout(1500); // the consent card fades in
  const consent = await pixels(page, path.join(shots, 'consent.png'));
  const card = region(consent, { x: 300, y: 120, w: 315, h: 100 }, cream);
  assert.ok(card.share > 0.6, `the consent card should fill the middle (cream share ${card.share})`);
  // The Accept button: the green one, right of the middle in the card's lower half.
  const accept = region(consent, { x: 458, y: 206, w: 457, h: 206 }, buttonGreen);
  assert.ok(accept.share > 0.05, `no Accept button seen (green share ${accept.share})`);
  const savesBefore = await page.evaluate(() => Module.thSaves);
  await page.touchscreen.tap(accept.x, accept.y);
  // The tap reaches the button: the consent is stored, and copied to IndexedDB.
  await page.waitForFunction(n => Module.thSaves > n && !Module.thSaving(), savesBefore, { timeout: 20000 });
  await waitLine(page, 'Requesting RectBanner and showing Banner at MainMenu', 60000);
  await page.waitForTimeout(1500);
  const menu = await pixels(page, path.join(shots, 'menu.png'));
  assert.ok(region(menu, { x: 300, y: 120, w: 315, h: 100 }, cream).share < 0.3, 'the consent card is still up');
  const lit = region(menu, {}, (r, g, b) => r + g + b > 200);
  assert.ok(lit.share > 0.3, `the menu should be drawn (lit share ${lit.share})`);

  // A reload starts from what IndexedDB holds: the consent is there, and no card asks again.
  await page.goto(gameUrl(server.url, { args: quickAds, script: 'tests/reload.txt' }));
  assert.equal(await waitExit(page), 0, page.lines.filter(l => l.includes('timber-haul')).join('\n'));
  await context.close();
});

test('a level starts and the built-in driver moves the truck', async () => {
  const { context, page } = await phonePage(browser);
  await page.goto(gameUrl(server.url, { args: ['--start-scene', 'LevelSelectScene', '--stats', ...quickAds],
                                        script: 'tests/level.txt' }));
  await waitFirstFrame(page);
  await waitLine(page, 'truck at', 90000);
  // The jeep's ground was made into a mesh by the navigation module, and a path found on it.
  assert.ok(await page.evaluate(() => Module.thNavMeshes && Module.thNavMeshes.next > 1), 'no navigation mesh built');
  assert.ok(await page.evaluate(() => Module.thNavPaths > 0), 'no path found on the navigation mesh');
  await page.waitForTimeout(3000);
  // Land on both sides, the road ahead of the truck: the level is drawn, not just the HUD.
  const level = await pixels(page, path.join(shots, 'level.png'));
  const land = region(level, { y: 206, h: 206 }, (r, g, b) => g > r + 10 && g > b + 20); // green to spring's yellow-green
  assert.ok(land.share > 0.2, `the level's land should show (green share ${land.share})`);
  const road = region(level, { x: 300, y: 250, w: 315, h: 162 },
                      (r, g, b) => Math.max(r, g, b) - Math.min(r, g, b) < 14 && r < 90);
  assert.ok(road.share > 0.1, `the road should show ahead of the truck (share ${road.share})`);
  const status = await waitExit(page, 120000);
  assert.equal(status, 0, page.lines.filter(l => l.includes('timber-haul')).join('\n'));
  const at = truckPositions(page.lines);
  assert.equal(at.length, 2, 'two truck positions logged');
  const moved = Math.hypot(at[1][0] - at[0][0], at[1][2] - at[0][2]);
  assert.ok(moved > 5, `the truck should have driven on (moved ${moved.toFixed(1)} m)`);
  // The scenery's jeep finds its way on the navigation module's mesh.
  assert.deepEqual(page.lines.filter(l => l.includes('NavMeshSurface')), []);
  const frame = page.lines.find(l => l.startsWith('frame ms mean:'));
  if (frame) console.log('browser level ' + frame);
  fs.writeFileSync(path.join(shots, 'level-log.txt'), page.lines.join('\n') + '\n');
  await context.close();
});

test('the page says so when WebGL 2 is missing', async () => {
  const { context, page } = await phonePage(browser);
  await page.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
    };
  });
  await page.goto(server.url);
  await page.waitForFunction(() => window.thProblem === 'webgl2', null, { timeout: 10000 });
  const text = await page.textContent('#problemText');
  assert.match(text, /needs WebGL 2/);
  assert.equal(await page.evaluate(() => !!document.querySelector('script[src="timber-haul.js"]')), false);
  await context.close();
});
