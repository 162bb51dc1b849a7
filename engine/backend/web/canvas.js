// The page side of the web back end (added with --pre-js): the canvas, pictures, text, sound
// and the persistent folder. The C++ side calls these through Module.qv; nothing here knows
// the game.
Module.qv = (function () {
  const qv = {};
  let canvas = null, ctx = null;
  const pictures = new Map();   // texture id -> {img, w, h, ready, grey}
  const tinted = new Map();     // "id/grey/rgb" -> canvas
  let measureCtx = null;

  qv.open = function (id) {
    canvas = document.getElementById(id);
    ctx = canvas.getContext("2d", { alpha: false });
    measureCtx = document.createElement("canvas").getContext("2d");
  };
  // The canvas's pixel size, following its size on the page and the screen's density.
  qv.fit = function () {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    qv.width = w; qv.height = h;
  };
  qv.cssToPixel = function (e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / Math.max(1, r.width),
            (e.clientY - r.top) * canvas.height / Math.max(1, r.height)];
  };

  // ---- pictures: decoded by the browser, by texture id. The package holds only each PNG's
  // header (for its size); the picture itself is a WebP beside the page, fetched the first time it
  // is drawn. Until it is there nothing is drawn in its place; when it arrives the frame is drawn
  // again. One that could not be fetched (offline, not kept yet) is asked for again later.
  const kRetryMs = 2000;
  let remote = null;  // package path -> URL
  function remoteOf(path) {
    if (remote === null) {
      remote = new Map();
      try {
        const index = JSON.parse(FS.readFile("/assets-gen/web-pictures.json", { encoding: "utf8" }));
        for (const k in index.pictures) remote.set(k, index.base + index.pictures[k]);
      } catch (e) { /* every picture is in the package */ }
    }
    return remote.get(path);
  }
  function mimeOf(path) { return /\.jpe?g$/i.test(path) ? "image/jpeg" : "image/png"; }
  qv.pendingPictures = 0;
  qv.failedPictures = 0;
  qv.picture = function (texId, path) {
    let p = pictures.get(texId);
    if (p && !(p.failed && performance.now() - p.failedAt > kRetryMs)) return p;
    if (p) qv.failedPictures--;
    p = { img: null, ready: false, failed: false };
    pictures.set(texId, p);
    qv.pendingPictures++;
    const failed = () => {
      p.failed = true; p.failedAt = performance.now(); qv.failedPictures++; qv.pendingPictures--;
      // A still screen draws no frame to ask again from: this one will.
      setTimeout(() => { qv.dirty = true; }, kRetryMs + 50);
    };
    try {
      let url = remoteOf(path), blob = null;
      if (!url) {
        url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: mimeOf(path) }));
        blob = url;
      }
      const img = new Image();
      img.onload = () => { p.img = img; p.ready = true; qv.pendingPictures--; qv.dirty = true; if (blob) URL.revokeObjectURL(blob); };
      img.onerror = () => { failed(); if (blob) URL.revokeObjectURL(blob); };
      img.src = url;
    } catch (e) {
      failed();
    }
    return p;
  };
  // A picture tinted (multiplied by rgb) and/or made grey, kept for the next frames.
  function variant(texId, p, rgb, grey) {
    const key = texId + "/" + (grey ? 1 : 0) + "/" + rgb;
    let c = tinted.get(key);
    if (c) return c;
    const w = p.img.naturalWidth, h = p.img.naturalHeight;
    // A tint that animates would make a copy per step: past a few hundred, start again.
    if (tinted.size >= 256) tinted.clear();
    c = document.createElement("canvas");
    c.width = w; c.height = h;
    const g = c.getContext("2d", { willReadFrequently: true });
    g.drawImage(p.img, 0, 0);
    const data = g.getImageData(0, 0, w, h), px = data.data;
    const tr = (rgb >> 16) & 255, tg = (rgb >> 8) & 255, tb = rgb & 255;
    for (let i = 0; i < px.length; i += 4) {
      let r = px[i], gg = px[i + 1], b = px[i + 2];
      if (grey) { const y = ((r * 299 + gg * 587 + b * 114 + 500) / 1000) | 0; r = gg = b = y; }
      px[i] = (r * tr + 127) / 255; px[i + 1] = (gg * tg + 127) / 255; px[i + 2] = (b * tb + 127) / 255;
    }
    g.putImageData(data, 0, 0);
    tinted.set(key, c);
    return c;
  }

  // ---- drawing
  qv.begin = function (bx, by, bw, bh) {
    qv.fit();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.save();
    ctx.beginPath();
    ctx.rect(bx, by, bw, bh);
    ctx.clip();
  };
  qv.end = function () { ctx.restore(); };
  qv.pushClip = function (x, y, w, h) {
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  };
  qv.popClip = function () { ctx.restore(); };
  // A quad: the source rectangle of the picture onto the parallelogram tl, tr, bl (pixels).
  qv.quad = function (texId, path, sx, sy, sw, sh, tlx, tly, trx, try_, blx, bly, rgb, alpha, grey, placeholder) {
    ctx.globalAlpha = alpha / 255;
    ctx.setTransform((trx - tlx) / sw, (try_ - tly) / sw, (blx - tlx) / sh, (bly - tly) / sh, tlx, tly);
    if (placeholder) {
      ctx.fillStyle = "#ff00ff";  // a missing picture is meant to be noticed
      ctx.fillRect(0, 0, sw, sh);
      return;
    }
    const p = qv.picture(texId, path);
    if (!p.ready) return;
    const src = (rgb === 0xffffff && !grey) ? p.img : variant(texId, p, rgb, grey);
    ctx.drawImage(src, sx, sy, sw, sh, 0, 0, sw, sh);
  };
  qv.rect = function (tlx, tly, trx, try_, blx, bly, rgb, alpha) {
    ctx.globalAlpha = alpha / 255;
    ctx.setTransform(trx - tlx, try_ - tly, blx - tlx, bly - tly, tlx, tly);
    ctx.fillStyle = "#" + (rgb | 0x1000000).toString(16).slice(1);
    ctx.fillRect(0, 0, 1, 1);
  };
  function fontOf(name, px) {
    const bold = /bold/i.test(name) ? "bold " : "";
    return bold + px + "px sans-serif";
  }
  // Text in a box of w x h node units whose top-left lands on tl; x along tr, y along bl.
  qv.text = function (str, font, size, w, h, align, tlx, tly, trx, try_, blx, bly, rgb, alpha, orgb, owidth) {
    ctx.globalAlpha = alpha / 255;
    ctx.setTransform((trx - tlx) / w, (try_ - tly) / w, (blx - tlx) / h, (bly - tly) / h, tlx, tly);
    ctx.font = fontOf(font, size);
    ctx.textBaseline = "middle";
    ctx.textAlign = align === 1 ? "center" : align === 2 ? "right" : "left";
    const lines = str.split("\n");
    const lh = lineHeight(size);
    let widest = 0;
    for (const l of lines) widest = Math.max(widest, ctx.measureText(l).width);
    const left = align === 1 ? (w - widest) / 2 : align === 2 ? w - widest : 0;
    const x = align === 1 ? left + widest / 2 : align === 2 ? left + widest : left;
    let y = (h - lh * lines.length) / 2 + lh / 2;
    const color = "#" + (rgb | 0x1000000).toString(16).slice(1);
    for (const l of lines) {
      if (owidth > 0) {
        ctx.strokeStyle = "#" + (orgb | 0x1000000).toString(16).slice(1);
        ctx.lineWidth = owidth * 2;
        ctx.lineJoin = "round";
        ctx.strokeText(l, x, y);
      }
      ctx.fillStyle = color;
      ctx.fillText(l, x, y);
      y += lh;
    }
  };
  function lineHeight(size) { return Math.ceil(size * 1.17); }
  // The measurer: the widest line by the lines' height, in the units of size.
  qv.measure = function (str, font, size) {
    measureCtx.font = fontOf(font, size);
    let widest = 0;
    const lines = str.split("\n");
    for (const l of lines) widest = Math.max(widest, measureCtx.measureText(l).width);
    qv.measuredW = widest;
    qv.measuredH = lineHeight(size) * lines.length;
  };

  // ---- sound: WebAudio, buffers decoded from the packaged files
  let audio = null;
  const buffers = new Map();  // path -> AudioBuffer | Promise
  const playing = new Map();  // id -> {src}
  function audioContext() {
    if (!audio) {
      try { audio = new (window.AudioContext || window.webkitAudioContext)(); } catch (e) { return null; }
    }
    return audio;
  }
  // Browsers start sound only after a gesture: the first touch or key wakes it.
  qv.wakeAudio = function () { const a = audioContext(); if (a && a.state === "suspended") a.resume(); };
  qv.loadSound = function (path) {
    if (buffers.has(path)) return true;
    const a = audioContext();
    if (!a) return false;
    let bytes;
    try { bytes = FS.readFile(path); } catch (e) { return false; }
    const p = a.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
      .then(b => { buffers.set(path, b); return b; },
            () => { qv.soundsFailed = (qv.soundsFailed || 0) + 1; console.warn("quorvel: cannot decode " + path); return null; });
    buffers.set(path, p);
    return true;
  };
  qv.play = function (id, path, loop, pitch, pan, gain) {
    if (!qv.loadSound(path)) return false;
    const a = audioContext();
    const start = (b) => {
      if (!b || !playing.has(id)) return;
      const src = a.createBufferSource();
      src.buffer = b; src.loop = !!loop; src.playbackRate.value = pitch;
      const g = a.createGain(); g.gain.value = gain;
      let node = src.connect(g);
      if (a.createStereoPanner) { const p = a.createStereoPanner(); p.pan.value = pan; node = g.connect(p); node.connect(a.destination); }
      else g.connect(a.destination);
      src.onended = () => { if (playing.get(id) && playing.get(id).src === src) playing.delete(id); };
      playing.get(id).src = src;
      src.start();
      qv.soundsStarted = (qv.soundsStarted || 0) + 1;
    };
    playing.set(id, { src: null });
    const b = buffers.get(path);
    if (b instanceof Promise) b.then(start); else start(b);
    return true;
  };
  qv.stop = function (id) {
    const p = playing.get(id);
    playing.delete(id);
    if (p && p.src) try { p.src.stop(); } catch (e) {}
  };
  qv.stopAll = function () { for (const id of [...playing.keys()]) qv.stop(id); };

  // ---- the persistent folder: IndexedDB under the file layer
  // Each flush writes every changed file of the folder in one IndexedDB transaction, so what is
  // kept is always a whole snapshot, and it is taken between the game's turns (a timer), never
  // inside one of SQLite's synchronous transactions. The game's write returns when the file
  // system has it; IndexedDB has it one flush later: writes / durable count both, for tests.
  qv.writes = 0;     // file writes seen under the folder
  qv.durable = 0;    // writes known to be in IndexedDB
  let syncing = false, mountDir = null;
  qv.mount = function (dir) {
    mountDir = dir;
    try { FS.mkdirTree(dir); } catch (e) {}
    FS.mount(IDBFS, {}, dir);
    // Every write to a file in the folder marks it for the next flush to IndexedDB.
    const write = FS.write;
    FS.write = function (stream) {
      const n = write.apply(this, arguments);
      if (stream && stream.path && stream.path.startsWith(dir)) { qv.writes++; qv.scheduleSync(); }
      return n;
    };
    const unlink = FS.unlink;
    FS.unlink = function (path) {
      const r = unlink.apply(this, arguments);
      if (String(path).startsWith(dir)) { qv.writes++; qv.scheduleSync(); }
      return r;
    };
    addRunDependency("qv-idbfs");
    FS.syncfs(true, (err) => {
      if (err) console.warn("quorvel: saved progress could not be read:", err);
      qv.restored = !err;
      removeRunDependency("qv-idbfs");
    });
  };
  qv.scheduleSync = function () {
    if (syncing || qv.syncQueued) return;
    qv.syncQueued = true;
    setTimeout(qv.sync, 0);
  };
  qv.sync = function () {
    qv.syncQueued = false;
    if (syncing || !mountDir) return;
    syncing = true;
    const upTo = qv.writes;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn("quorvel: progress could not be saved:", err);
      else qv.durable = upTo;
      if (qv.writes !== qv.durable) qv.scheduleSync();
    });
  };
  return qv;
})();
