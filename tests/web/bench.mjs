// bench/run's browser figures, as JSON on standard output: the time from navigation to the
// game's first frame (median of RUNS fresh page loads at 915x412) and the frame statistics
// of level 1 under the built-in driver at 1280x720 (bench-level.txt).
import { startServer, launch, gameUrl, waitFirstFrame, waitExit } from './harness.mjs';

const runs = Number(process.env.RUNS || 5);
const server = await startServer();
const browser = await launch();
try {
  const first = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 915, height: 412 }, hasTouch: true });
    const page = await context.newPage();
    page.lines = [];
    await page.goto(gameUrl(server.url));
    first.push(await waitFirstFrame(page));
    await context.close();
  }
  first.sort((a, b) => a - b);
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  page.lines = [];
  page.on('console', m => page.lines.push(m.text()));
  await page.goto(gameUrl(server.url, { script: 'tests/bench-level.txt',
    args: ['--start-scene', 'LevelSelectScene', '--stats', '--fixed-dt', '0.0166667',
           '--ads', 'fill=1,latency=0,duration=1,autoclose=1'] }));
  const status = await waitExit(page, 300000);
  if (status !== 0) throw new Error('the level run ended with ' + status + ':\n' + page.lines.slice(-10).join('\n'));
  const stats = {};
  for (const line of page.lines) {
    const m = /^([a-z0-9 ]+): ([-0-9.]+)$/.exec(line);
    if (m) stats[m[1]] = Number(m[2]);
  }
  console.log(JSON.stringify({ firstFrameMs: first[Math.floor(first.length / 2)], level: stats }));
} finally {
  await browser.close();
  server.stop();
}
