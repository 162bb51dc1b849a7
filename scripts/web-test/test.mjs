// The web build in headless Chromium: start-up, the tutorial level played with pointer events,
// the game's state read through the page's debug hook, the board compared with the desktop's
// offscreen picture of the same moment, the progress found again after a reload, a fresh
// profile's first levels played through the result buttons; then the bytes a first visit
// fetches, the page as an installed app would have it: its manifest and service worker, a
// reload without a network, and a second build taking the place of the first.
//   node test.mjs URL WORKDIR
import fs from "node:fs";
import path from "node:path";
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";

const require = createRequire(path.join(process.argv[3], "node_modules", "x.js"));
const puppeteer = require("puppeteer-core");
const { PNG } = require("pngjs");

const url = process.argv[2];
const work = process.argv[3];
let passed = 0, failed = 0;
const check = (ok, what, detail = "") => {
  if (ok) passed++; else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(page, fn, arg, ms, what) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    try { if (await page.evaluate(fn, arg)) return true; } catch (e) { /* page still loading */ }
    await sleep(50);
  }
  console.log(`     (gave up waiting for ${what})`);
  return false;
}
const state = (page) => page.evaluate(() => window.quorvelState());

// Mean absolute difference per channel (0..255) between two same-sized RGBA pictures.
function difference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let sum = 0;
  for (let i = 0; i < a.data.length; i += 4)
    for (let k = 0; k < 3; k++) sum += Math.abs(a.data[i + k] - b.data[i + k]);
  return sum / (a.width * a.height * 3);
}

// Cell centres in CSS pixels of the page, through the page's own letterbox.
async function cellPoints(page, cells) {
  const points = [];
  for (const [c, r] of cells) {
    points.push(await page.evaluate(([c, r]) => {
      const out = Module._malloc(8);
      const ok = Module.ccall("qv_web_cell_point", "number", ["number", "number", "number"], [c, r, out]);
      const x = Module.HEAPF32[out >> 2], y = Module.HEAPF32[(out >> 2) + 1];
      Module._free(out);
      const canvas = document.getElementById("canvas");
      const k = canvas.clientWidth / canvas.width;
      return ok ? [x * k, y * k] : null;
    }, [c, r]));
  }
  return points;
}

// One stroke with the mouse over the cells in order (the tutorial's by default): down on the
// first cell, through the others, up.
async function stroke(page, cells = [[0, 0], [1, 0], [2, 0], [2, 1], [2, 2]]) {
  const points = await cellPoints(page, cells);
  if (!points.every((p) => p)) return false;
  await page.mouse.move(points[0][0], points[0][1]);
  await page.mouse.down();
  for (let i = 1; i < points.length; i++) {
    const [x0, y0] = points[i - 1], [x1, y1] = points[i];
    for (let s = 1; s <= 6; s++) {
      await page.mouse.move(x0 + (x1 - x0) * s / 6, y0 + (y1 - y0) * s / 6);
      await sleep(16);
    }
  }
  await page.mouse.up();
  return true;
}

// The centre of the front-most widget of that name a finger could press, in CSS pixels; null
// when there is none.
async function widgetPoint(page, name) {
  return page.evaluate((name) => {
    const out = Module._malloc(8);
    const ok = Module.ccall("qv_web_widget_point", "number", ["string", "number"], [name, out]);
    const x = Module.HEAPF32[out >> 2], y = Module.HEAPF32[(out >> 2) + 1];
    Module._free(out);
    const canvas = document.getElementById("canvas");
    const k = canvas.clientWidth / canvas.width;
    return ok ? [x * k, y * k] : null;
  }, name);
}

// Clicks the button as a player would, again while nothing comes of it (an advertisement
// still over the screen takes the click), until `done` holds; false after `ms`.
async function press(page, name, done, ms = 20000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    // The press may have done its work after the wait below (a video's answer comes late).
    if (await done()) return true;
    const at = await widgetPoint(page, name);
    if (at) {
      await page.mouse.click(at[0], at[1]);
      const stop = Date.now() + 1500;
      while (Date.now() < stop) {
        if (await done()) return true;
        await sleep(50);
      }
    } else {
      await sleep(100);
    }
  }
  console.log(`     (gave up pressing ${name}; the screen is in gave-up-${name}.png)`);
  fs.writeFileSync(path.join(work, `gave-up-${name}.png`), await page.screenshot({ type: "png" }));
  return false;
}

// Wins the level on the board with one stroke over its solution; then the result is up.
async function winLevel(page) {
  const s = await state(page);
  if (!(await stroke(page, s.map))) return false;
  return until(page, () => window.quorvelState().screen === 2, null, 5000, "the result");
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required", "--mute-audio"],
});
const logs = [];
try {
  const page = await browser.newPage();
  page.on("console", (m) => logs.push(m.text()));
  page.on("pageerror", (e) => logs.push("pageerror: " + e.message));
  // The design frame (750 x 1334) exactly: the letterbox is the identity, as in the desktop shot.
  await page.setViewport({ width: 375, height: 667, deviceScaleFactor: 2 });

  const t0 = Date.now();
  await page.goto(url, { waitUntil: "load" });
  const first = await until(page, () => window.quorvelFirstFrame && window.quorvelFirstFrame() > 0, null, 20000,
                            "the first frame");
  const firstMs = await page.evaluate(() => window.quorvelFirstFrame());
  check(first, "the loading screen draws", `first frame ${Math.round(firstMs)} ms after navigation start ` +
        `(${Date.now() - t0} ms wall clock)`);
  const loading = await state(page);
  check(loading.loading === true, "the loading screen is up first", JSON.stringify({ loading: loading.loading }));

  // The newcomer lands in level 1 of chapter 1.
  const onBoard = await until(page, () => { const s = window.quorvelState(); return s.level === 1 && s.chapter === 1; },
                              null, 20000, "level 1");
  const before = await state(page);
  check(onBoard, "the tutorial level opens", JSON.stringify({ chapter: before.chapter, level: before.level,
        playState: before.playState }));
  await until(page, () => window.quorvelPictures() === 0, null, 10000, "the pictures");
  await sleep(500);

  // The board beside the desktop's offscreen picture of the same moment.
  const shot = PNG.sync.read(await page.screenshot({ type: "png" }));
  fs.writeFileSync(path.join(work, "web-board.png"), PNG.sync.write(shot));
  const desktopFile = path.join(work, "desktop-shots", "board.png");
  if (fs.existsSync(desktopFile)) {
    const desk = PNG.sync.read(fs.readFileSync(desktopFile));
    const d = difference(shot, desk);
    check(d < 12, "the board looks as on the desktop", `mean difference ${d.toFixed(2)} of 255 per channel ` +
          `(${shot.width}x${shot.height} vs ${desk.width}x${desk.height})`);
  } else {
    check(false, "the desktop's picture exists", desktopFile);
  }

  // The one stroke: along the bottom row, then up the right-hand column, as a finger would.
  check(await stroke(page), "every cell of the stroke is on the board");
  // playState 2: the board is covered.
  const won = await until(page, () => window.quorvelState().playState === 2, null, 3000, "the win");
  const after = await state(page);
  check(won, "the stroke wins the level", JSON.stringify({ playState: after.playState, path: after.path }));
  await sleep(1000);
  const sounds = await page.evaluate(() => window.quorvelSounds());
  check(sounds.failed === 0, "every sound heard so far decodes in WebAudio", JSON.stringify(sounds));
  // The same board and path as the desktop's state line after the same stroke.
  const desk = fs.readFileSync(path.join(work, "desktop-states.jsonl"), "utf8").trim().split("\n").map((l) => JSON.parse(l));
  const deskAfter = desk[desk.length - 1];
  check(JSON.stringify([after.chapter, after.level, after.map, after.path]) ===
        JSON.stringify([deskAfter.chapter, deskAfter.level, deskAfter.map, deskAfter.path]),
        "the board and path match the desktop's", JSON.stringify({ web: after.path, desktop: deskAfter.path }));

  // The result screen, once its entrance has played, beside the desktop's.
  await sleep(5000);
  const result = PNG.sync.read(await page.screenshot({ type: "png" }));
  fs.writeFileSync(path.join(work, "web-result.png"), PNG.sync.write(result));
  const deskResult = path.join(work, "desktop-shots", "result.png");
  if (fs.existsSync(deskResult)) {
    const d = difference(result, PNG.sync.read(fs.readFileSync(deskResult)));
    check(d < 12, "the result screen looks as on the desktop", `mean difference ${d.toFixed(2)} of 255 per channel`);
  }

  // Progress is kept: wait until IndexedDB holds every write, then reload.
  const progress = await state(page);
  await page.evaluate(() => window.quorvelFlush());
  const durable = await until(page, () => { const s = window.quorvelStorage(); return s.writes > 0 &&
                              s.durable === s.writes; }, null, 5000, "IndexedDB");
  check(durable, "the store's writes reached IndexedDB", JSON.stringify(await page.evaluate(() => window.quorvelStorage())));
  await page.reload({ waitUntil: "load" });
  await until(page, () => window.quorvelFirstFrame && window.quorvelFirstFrame() > 0, null, 20000, "the reload");
  await sleep(3500);
  const reloaded = await state(page);
  // lastLoginTime is stamped anew by every start; the rest is the player's progress.
  const keys = Object.keys(progress.store || {}).filter((k) => k !== "lastLoginTime");
  const same = keys.length > 0 && keys.every((k) => JSON.stringify(reloaded.store[k]) === JSON.stringify(progress.store[k]));
  check(same, "the store is the same after a reload", `${keys.length} keys`);
  check(reloaded.loading === false && !(reloaded.chapter === 1 && reloaded.level === 1),
        "the reload does not start over at the tutorial",
        JSON.stringify({ screen: reloaded.screen, chapter: reloaded.chapter, level: reloaded.level }));

  // Escape and the browser's back are the back key: on the board it asks to quit. The
  // page keeps its history entry from the first key or touch on (a key that does nothing here).
  const backKey = async (what, act) => {
    const was = await state(page);
    await act();
    const asked = await until(page, () => window.quorvelState().exitDialog === true, null, 3000, what);
    const now = await state(page);
    check(asked && was.exitDialog === false, `${what} is the back key`,
          JSON.stringify({ screen: [was.screen, now.screen], exitDialog: [was.exitDialog, now.exitDialog] }));
  };
  await page.keyboard.press("Shift");
  await backKey("the browser's back", () => page.evaluate(() => history.back()));
  await page.reload({ waitUntil: "load" });
  await until(page, () => { const s = window.quorvelState(); return s && s.loading === false && s.screen === 1; },
              null, 20000, "the board");
  await sleep(500);
  fs.writeFileSync(path.join(work, "web-levels.png"), await page.screenshot({ type: "png" }));
  await backKey("Escape", () => page.keyboard.press("Escape"));
  // A window of another shape: the frame sits between black bars and the pointer is mapped
  // through the same box (a fresh profile, so the tutorial again).
  const wide = await browser.createBrowserContext();
  const other = await wide.newPage();
  await other.setViewport({ width: 900, height: 700, deviceScaleFactor: 1 });
  await other.goto(url, { waitUntil: "load" });
  await until(other, () => { const s = window.quorvelState(); return s && s.level === 1 && s.chapter === 1; },
              null, 20000, "level 1 in the wide window");
  await sleep(500);
  const corner = PNG.sync.read(await other.screenshot({ type: "png" }));
  const bar = corner.data[(10 * corner.width + 10) * 4] + corner.data[(10 * corner.width + 10) * 4 + 1];
  check(bar === 0, "the wide window shows black bars beside the frame");
  const strokeOk = await stroke(other);
  const wideWon = strokeOk && await until(other, () => window.quorvelState().playState === 2, null, 3000, "the win");
  check(wideWon, "the stroke wins in the letterboxed window too");
  await wide.close();

  // A newcomer's first levels through the buttons a player taps, each result left another way
  // (a fresh profile: the tutorial again). A result button that worked once must work again.
  const fresh = await browser.createBrowserContext();
  const play = await fresh.newPage();
  await play.setViewport({ width: 375, height: 667, deviceScaleFactor: 2 });
  await play.goto(url, { waitUntil: "load" });
  await until(play, () => { const s = window.quorvelState(); return s && s.level === 1 && s.chapter === 1; },
              null, 20000, "level 1 of the fresh profile");
  await until(play, () => window.quorvelPictures() === 0, null, 10000, "the pictures");
  const onLevel = (level) => () => play.evaluate((level) => {
    const s = window.quorvelState();
    return s.screen === 1 && s.chapter === 1 && s.level === level && s.playState === 1 && s.path.length === 1;
  }, level);
  const collected = () => widgetPoint(play, "btn_next").then((p) => p !== null);
  const onMenu = () => play.evaluate(() => window.quorvelState().screen === 0);
  const steps = [];
  const step = async (what, ok) => { steps.push(`${what}: ${ok ? "ok" : "FAILED"}`); return ok; };
  let ok = true;
  for (const level of [1, 2]) {
    ok = ok && await step(`win ${level}`, await winLevel(play));
    ok = ok && await step("Collect", await press(play, "btn_get", collected));
    ok = ok && await step("Next", await press(play, "btn_next", onLevel(level + 1)));
  }
  ok = ok && await step("win 3", await winLevel(play));
  ok = ok && await step("x2", await press(play, "btn_double", collected));
  ok = ok && await step("Next", await press(play, "btn_next", onLevel(4)));
  ok = ok && await step("win 4", await winLevel(play));
  // The fourth win fills the gift box, which opens by itself with a skin over the result.
  const boxOpen = () => widgetPoint(play, "btn_use").then((p) => p !== null);
  let opened = false;
  for (const end = Date.now() + 15000; !opened && Date.now() < end; await sleep(100)) opened = await boxOpen();
  ok = ok && await step("the box opens", opened);
  ok = ok && await step("Wear it", await press(play, "btn_use", () => boxOpen().then((open) => !open)));
  ok = ok && await step("Collect", await press(play, "btn_get", collected));
  ok = ok && await step("Restart", await press(play, "btn_restart", onLevel(4)));
  ok = ok && await step("win 4 again", await winLevel(play));
  ok = ok && await step("Collect", await press(play, "btn_get", collected));
  ok = ok && await step("Next", await press(play, "btn_next", onLevel(5)));
  // The fifth opens the ranked match, whose introduction lies over the result: "later".
  ok = ok && await step("win 5", await winLevel(play));
  ok = ok && await step("Later", await press(play, "btn_mnext", onLevel(6)));
  ok = ok && await step("win 6", await winLevel(play));
  ok = ok && await step("Collect", await press(play, "btn_get", collected));
  ok = ok && await step("Home", await press(play, "btn_home", onMenu));
  ok = ok && await step("Play", await press(play, "btn_play", onLevel(7)));
  const played = await state(play);
  check(ok, "six levels played through the result buttons", steps.join(", "));
  check(played.store && played.store.UnlockLeve1_Grade === 7, "level 7 is open after six wins",
        JSON.stringify({ unlocked: played.store && played.store.UnlockLeve1_Grade, coins: played.coins }));
  fs.writeFileSync(path.join(work, "web-levels-played.png"), await play.screenshot({ type: "png" }));
  await fresh.close();

  fs.writeFileSync(path.join(work, "web-states.json"), JSON.stringify({ before, after, progress, reloaded }, null, 1));

  // ---- a first visit's bytes, as the network carries them (compressed): those the page had
  // fetched when it drew its first whole frame, and everything once every picture is kept.
  const requests = path.join(work, "requests.log");
  const served = () => fs.existsSync(requests) ? fs.readFileSync(requests, "utf8").trim().split("\n").filter((l) => l) : [];
  {
    const visit = await browser.createBrowserContext();
    const first = await visit.newPage();
    await first.setViewport({ width: 375, height: 667, deviceScaleFactor: 2 });
    await first.evaluateOnNewDocument(() => performance.setResourceTimingBufferSize(5000));
    const from = served().length;
    await first.goto(url, { waitUntil: "load" });
    const drawn = await until(first, () => window.quorvelFirstFrame() > 0, null, 20000, "the first frame");
    const kept = await until(first, () => { const k = window.quorvelKept(); return k && k.done + k.failed === k.total; },
                             null, 60000, "every picture kept");
    const bytes = await first.evaluate(() => {
      const at = window.quorvelFirstFrame();
      const all = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
      return all.filter((e) => e.responseEnd <= at).reduce((n, e) => n + e.transferSize, 0);
    });
    // Everything the server sent this visit, the service worker's fetches included.
    const lines = served().slice(from);
    const total = lines.reduce((n, l) => n + Number(l.split(" ")[3] || 0), 0);
    const mb = (n) => (n / 1e6).toFixed(2) + " MB";
    check(drawn && bytes > 0 && bytes <= 4e6, "the first frame comes after at most 4 MB",
          `${mb(bytes)} before the first frame`);
    const k = await first.evaluate(() => window.quorvelKept());
    check(kept && k.failed === 0 && total <= 10e6, "the whole game is at most 10 MB",
          `${mb(total)} in ${lines.length} answers; ${JSON.stringify(k)}`);
    await visit.close();
  }

  // ---- pictures that are slow to come: the game goes on without them, draws nothing in their
  // place, and once they arrive the frame is drawn again, the same as the desktop's.
  {
    const slow = await browser.createBrowserContext();
    const late = await slow.newPage();
    await late.setViewport({ width: 375, height: 667, deviceScaleFactor: 2 });
    const errors = [];
    late.on("pageerror", (e) => errors.push(e.message));
    const held = [];
    let holding = true;
    await late.setRequestInterception(true);
    late.on("request", (r) => { if (holding && r.url().includes("/pics/")) held.push(r); else r.continue(); });
    await late.goto(url, { waitUntil: "load" });
    const went = await until(late, () => { const s = window.quorvelState(); return s && s.level === 1 && s.loading === false; },
                             null, 20000, "level 1 without its pictures");
    await sleep(500);
    const waiting = await late.evaluate(() => ({ pending: window.quorvelPictures(), firstFrame: window.quorvelFirstFrame() }));
    holding = false;
    for (const r of held.splice(0)) r.continue();
    const came = await until(late, () => window.quorvelPictures() === 0 && window.quorvelFirstFrame() > 0, null, 10000,
                             "the pictures held back");
    await sleep(500);
    const shown = PNG.sync.read(await late.screenshot({ type: "png" }));
    fs.writeFileSync(path.join(work, "web-board-late.png"), PNG.sync.write(shown));
    const d = fs.existsSync(desktopFile) ? difference(shown, PNG.sync.read(fs.readFileSync(desktopFile))) : Infinity;
    check(went && waiting.pending > 0 && waiting.firstFrame === 0 && came && d < 12 && errors.length === 0,
          "pictures that come late are drawn when they arrive", JSON.stringify({ whileHeld: waiting,
          difference: +d.toFixed(2), errors }));
    await slow.close();
  }

  // ---- installable: the manifest parsed, the service worker in control, nothing in the way.
  const cdp = await page.createCDPSession();
  const controlled = await until(page, () => !!navigator.serviceWorker.controller, null, 20000, "the service worker");
  const manifest = await cdp.send("Page.getAppManifest");
  const parsed = manifest.data ? JSON.parse(manifest.data) : {};
  const installErrors = (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors;
  check(controlled && manifest.errors.length === 0 && parsed.name === "Quorvel" && installErrors.length === 0,
        "the page can be installed", JSON.stringify({ controlled, manifestErrors: manifest.errors,
        display: parsed.display, orientation: parsed.orientation, icons: (parsed.icons || []).map((i) => i.sizes),
        installErrors: installErrors.map((e) => e.errorId) }));

  // ---- offline: every picture kept, then a reload with the network gone plays on.
  await until(page, () => { const k = window.quorvelKept(); return k && k.done === k.total; }, null, 60000,
              "every picture kept");
  const version = await page.evaluate(() => window.quorvelVersion);
  const heard = served().length;
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: "load" });
  const offSteps = [];
  let offOk = await until(page, () => { const s = window.quorvelState(); return s && s.loading === false && s.screen === 1; },
                          null, 20000, "the board offline");
  offSteps.push(`board: ${offOk}`);
  const offStep = async (what, ok) => { offSteps.push(`${what}: ${ok ? "ok" : "FAILED"}`); return ok; };
  offOk = offOk && await offStep("win", await winLevel(page));
  offOk = offOk && await offStep("Collect", await press(page, "btn_get", () => widgetPoint(page, "btn_next").then((p) => p !== null)));
  offOk = offOk && await offStep("Home", await press(page, "btn_home", () => page.evaluate(() => window.quorvelState().screen === 0)));
  await until(page, () => window.quorvelPictures() === 0, null, 5000, "the menu's pictures");
  const offPictures = await page.evaluate(() => ({ pending: window.quorvelPictures(), failed: Module.qv.failedPictures }));
  fs.writeFileSync(path.join(work, "web-offline-menu.png"), await page.screenshot({ type: "png" }));
  offOk = offOk && await offStep("Play", await press(page, "btn_play", () => page.evaluate(() => {
    const s = window.quorvelState(); return s.screen === 1 && s.playState === 1; })));
  const offState = await state(page);
  // The browser itself still asks for sw.js (its check for a new build); the page asks for nothing.
  const reached = served().slice(heard).filter((l) => !l.startsWith("GET /sw.js "));
  check(offOk && offPictures.failed === 0 && reached.length === 0,
        "an offline reload plays", `${offSteps.join(", ")}; pictures ${JSON.stringify(offPictures)}; ` +
        `${reached.length} requests from the page reached the server; level ${offState.level}`);
  await page.setOfflineMode(false);

  // ---- a second build served in the first one's place: the page takes it at its next start
  // and the first build's cache is gone.
  const second = path.join(work, "second");
  fs.rmSync(second, { recursive: true, force: true });
  fs.mkdirSync(second);
  const web = fs.realpathSync(path.join(work, "site"));
  for (const f of fs.readdirSync(web))
    if (/^(index\.|sw\.js|manifest|icon-|version|web-gen|pics$)/.test(f))
      spawnSync("cp", ["-al", path.join(web, f), path.join(second, f)]);
  const packed = spawnSync("python3", [process.env.QV_WEB_PACK, "finish", second, "--salt", "second build"], { encoding: "utf8" });
  const newVersion = fs.readFileSync(path.join(second, "version.txt"), "utf8").trim();
  fs.rmSync(path.join(work, "site"));
  fs.symlinkSync(second, path.join(work, "site"));
  let updated = false, upState = null, reloadedAt = Date.now();
  const upTrail = [];
  page.on("framenavigated", (f) => { if (f === page.mainFrame()) upTrail.push("navigated"); });
  const upEnd = Date.now() + 45000;
  await page.reload({ waitUntil: "load" });
  while (!updated && Date.now() < upEnd) {
    await sleep(250);
    try {
      upState = await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        return { version: window.quorvelVersion, keys: await caches.keys(), waiting: !!(reg && reg.waiting),
                 loading: window.quorvelState() ? window.quorvelState().loading : null };
      });
    } catch (e) { continue; /* the page is reloading */ }
    upTrail.push(`${upState.version.slice(0, 4)}/${upState.keys.map((k) => k.slice(8, 12)).join("+")}` +
                 `${upState.waiting ? "/waiting" : ""}${upState.loading ? "/loading" : ""}`);
    updated = upState.version === newVersion && upState.keys.length === 1 && upState.keys[0] === "quorvel-" + newVersion &&
              upState.loading === false;
    // Installed and waiting: the next start lets it in (given the time to do so).
    if (!updated && upState.waiting && Date.now() - reloadedAt > 3000) {
      reloadedAt = Date.now();
      await page.reload({ waitUntil: "load" });
    }
  }
  check(packed.status === 0 && newVersion !== version && updated, "a new build replaces the cache",
        JSON.stringify({ from: version, to: newVersion, now: upState }) +
        (updated ? "" : " " + upTrail.filter((t, i) => t !== upTrail[i - 1]).join(" ")));
  fs.rmSync(path.join(work, "site"));
  fs.symlinkSync(web, path.join(work, "site"));
} catch (e) {
  check(false, "the test ran to its end", String(e && e.stack || e));
} finally {
  fs.writeFileSync(path.join(work, "console.log"), logs.join("\n") + "\n");
  await browser.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
