// What a first visit to a served build costs, for comparing two builds side by side: bytes on
// the network (as sent, compressed) up to the first frame and once the game has settled on level
// 1, the install criteria Chromium reports, and whether a reload without a network plays.
//   node measure.mjs URL WORKDIR [REQUEST_LOG]
// WORKDIR holds node_modules (as scripts/web-test/run makes it); REQUEST_LOG is scripts/web-serve's
// --log, whose sum counts a service worker's fetches too.
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(path.join(process.argv[3], "node_modules", "x.js"));
const puppeteer = require("puppeteer-core");
const url = process.argv[2];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(page, fn, ms) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) {
    try { if (await page.evaluate(fn)) return true; } catch (e) { /* loading */ }
  }
  return false;
}

const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
                                         args: ["--no-sandbox", "--mute-audio"] });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 375, height: 667, deviceScaleFactor: 2 });
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  // Every answer the page's target sees (a service worker's own fetches are counted by the
  // server's log in test.mjs; here they would be missed, so this is a lower bound for those).
  const bytes = new Map();
  let firstFrameBytes = null;
  cdp.on("Network.loadingFinished", (e) => bytes.set(e.requestId, e.encodedDataLength));
  cdp.on("Network.dataReceived", (e) => { if (!bytes.has(e.requestId + "+")) bytes.set(e.requestId + "+", 0);
    bytes.set(e.requestId + "+", bytes.get(e.requestId + "+") + e.encodedDataLength); });
  const sum = () => { let n = 0; for (const [k, v] of bytes) if (!k.endsWith("+")) n += v; return n; };
  await page.exposeFunction("quorvelMeasureFirstFrame", () => { firstFrameBytes = sum(); });
  await page.evaluateOnNewDocument(() => {
    performance.setResourceTimingBufferSize(5000);
    const poll = () => {
      if (window.Module && Module.qv && Module.qv.firstFrameAt) window.quorvelMeasureFirstFrame();
      else requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
  });
  const t0 = Date.now();
  await page.goto(url, { waitUntil: "load" });
  await until(page, () => window.Module && Module.qv && Module.qv.firstFrameAt > 0, 30000);
  const timing = await page.evaluate(() => {
    const at = Module.qv.firstFrameAt;
    const all = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
    return { at, before: all.filter((e) => e.responseEnd <= at).reduce((n, e) => n + e.transferSize, 0) };
  });
  const onBoard = await until(page, () => { const s = window.quorvelState(); return s && s.level === 1 && !s.loading; }, 30000);
  await until(page, () => (Module.qv.pendingPictures || 0) === 0, 20000);
  await sleep(3000);
  // A build that keeps its pictures for offline play has fetched them all by now.
  await until(page, () => !window.quorvelKept || (window.quorvelKept() && window.quorvelKept().done === window.quorvelKept().total), 60000);
  const settled = sum();
  const log = process.argv[4];
  const servedBytes = log && fs.existsSync(log) ?
    fs.readFileSync(log, "utf8").trim().split("\n").reduce((n, l) => n + Number(l.split(" ")[3] || 0), 0) : null;
  const errors = (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors.map((e) => e.errorId);
  await page.setOfflineMode(true);
  let offline = false;
  try {
    await page.reload({ waitUntil: "load", timeout: 15000 });
    offline = await until(page, () => { const s = window.quorvelState(); return s && !s.loading; }, 20000);
  } catch (e) { /* no page without a network */ }
  console.log(JSON.stringify({ url, firstFrameMs: Math.round(timing.at), wallMs: Date.now() - t0, onBoard,
    bytesBeforeFirstFrame: timing.before, bytesBeforeFirstFrameNetwork: firstFrameBytes,
    bytesOnLevel1: settled, bytesServed: servedBytes, installabilityErrors: errors, offlineReloadPlays: offline }));
} finally {
  await browser.close();
}
