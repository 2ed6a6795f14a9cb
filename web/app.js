// The browser edition's main window: menus, toolbar, canvas, consoles and the other
// windows, all drawn from the lab's state the module hands out as JSON.
import createParlek from './parlek-web.js';
import { Kind, LABEL_FONT, boxColour, item, paintCanvas, paintedBounds } from './draw.js';

const PROGRAM_DIR = '/parlek';
const UPLOAD_DIR = '/uploads';
const SAVE_DIR = '/saved';
const CANVAS_MARGIN = 8;
const $ = (id) => document.getElementById(id);

let M = null;       // the module
let state = null;   // the last state read
let zTop = 100;

// ---------------------------------------------------------------- the shell's effects

const timers = new Map();
let ws = null;
const shell = {
  message(text) { window.alert(text); },
  confirm(text) { return window.confirm(text); },
  askText(prompt, caption, initial) {
    const answer = window.prompt(caption ? `${caption}\n${prompt}` : prompt, initial);
    return answer === null ? initial : answer;
  },
  chooseSaveFile() {
    const name = window.prompt('保存文件（实验文件 *.lab）', 'lab1.lab');
    if (!name || !name.trim()) return '';
    return `${SAVE_DIR}/${name.trim().replace(/[\\/]/g, '_')}`;
  },
  showConsole(kind) { consoles[kind].show(); },
  closeConsole(kind) { consoles[kind].hide(); },
  startTimer(id, ms, periodic) {
    shell.stopTimer(id);
    const tick = () => {
      if (!periodic) timers.delete(id);
      M.timer(id);
      refresh(id !== 2);  // the clock's tick changes nothing worth keeping
    };
    timers.set(id, periodic ? { h: setInterval(tick, ms), periodic } : { h: setTimeout(tick, ms) });
  },
  stopTimer(id) {
    const t = timers.get(id);
    if (!t) return;
    if (t.periodic) clearInterval(t.h); else clearTimeout(t.h);
    timers.delete(id);
  },
  sendDatagram(address, port, bytes) {
    if (ws && ws.readyState === WebSocket.OPEN) ws.send(bytes.slice());
  },
  shareLocation(remoteName) {
    return `${location.origin}/submit?name=${encodeURIComponent(remoteName)}`;
  },
  copyToShare(teacher, localFile, remoteName) {
    try {
      const body = M.FS.readFile(localFile);
      const xhr = new XMLHttpRequest();
      xhr.open('POST', `/submit?name=${encodeURIComponent(remoteName)}`, false);
      xhr.setRequestHeader('Content-Type', 'application/octet-stream');
      xhr.send(body);
      return xhr.status === 200;
    } catch (e) {
      return false;
    }
  },
};

// ---------------------------------------------------------------- storage

let syncing = false;
let syncAgain = false;
let persistTimer = 0;
function syncNow() {
  if (syncing) { syncAgain = true; return; }
  syncing = true;
  const started = Date.now();
  M.FS.syncfs(false, (err) => {
    syncing = false;
    storageFailed(err);
    if (!err) {
      lastSynced = started;
      if (!syncAgain) localStorage.removeItem(JOURNAL);
    }
    if (syncAgain) { syncAgain = false; syncNow(); }
  });
}
// Every change reaches IndexedDB shortly after: a closed tab loses nothing.
function schedulePersist() {
  if (persistTimer) return;
  persistTimer = setTimeout(() => {
    persistTimer = 0;
    M.persist();
    syncNow();
  }, 250);
}

// IndexedDB is written asynchronously, and a tab that goes away (reload, close) does not
// wait for it; so the files changed since the last finished write are also put into
// localStorage, synchronously, as the page goes. The next start puts back those newer
// than what IndexedDB holds.
const JOURNAL = 'parlek-journal';
const JOURNAL_LIMIT = 4 << 20;  // characters; a larger journal is not kept
let lastSynced = 0;  // ms: the start of the last write to IndexedDB that finished
function writeJournal() {
  try {
    const files = {};
    let size = 0;
    for (const name of M.FS.readdir(PROGRAM_DIR)) {
      const path = `${PROGRAM_DIR}/${name}`;
      const st = M.FS.stat(path);
      if (!M.FS.isFile(st.mode) || st.mtime.getTime() < lastSynced) continue;
      let bin = '';
      const bytes = M.FS.readFile(path);
      for (let i = 0; i < bytes.length; i += 0x8000) {
        bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      files[name] = { mtime: st.mtime.getTime(), data: btoa(bin) };
      size += files[name].data.length;
    }
    if (Object.keys(files).length === 0 || size > JOURNAL_LIMIT) {
      localStorage.removeItem(JOURNAL);
    } else {
      localStorage.setItem(JOURNAL, JSON.stringify(files));
    }
  } catch (e) {
    // Storage full or denied: IndexedDB still holds what it last received.
  }
}
function replayJournal() {
  let files = null;
  try {
    files = JSON.parse(localStorage.getItem(JOURNAL) ?? 'null');
  } catch (e) { /* unreadable: ignored */ }
  if (!files || typeof files !== 'object') return false;
  let replayed = false;
  for (const [name, f] of Object.entries(files)) {
    if (!/^[^/]+$/.test(name) || name === '.' || name === '..' || typeof f?.data !== 'string') continue;
    const path = `${PROGRAM_DIR}/${name}`;
    let have = -1;
    try { have = M.FS.stat(path).mtime.getTime(); } catch (e) { /* absent */ }
    if (have >= f.mtime) continue;
    try {
      const bin = atob(f.data);
      const bytes = new Uint8Array(bin.length);
      for (let i = 0; i < bin.length; ++i) bytes[i] = bin.charCodeAt(i);
      M.FS.writeFile(path, bytes);
      replayed = true;
    } catch (e) { /* a damaged entry: IndexedDB's copy stays */ }
  }
  return replayed;
}

// A browser that keeps nothing (storage off, private window, disk full) is said so, once
// and for as long as it lasts: the student saves the lab as a file instead.
function storageFailed(err) {
  const warn = $('storageWarning');
  if (warn) warn.hidden = !err;
  if (err) console.warn('parlek: the browser storage failed', err);
}

// Each browser gets its own workstation identifier, as each desktop machine has one.
function machineId() {
  let id = localStorage.getItem('parlek-machine-id');
  if (!id || !/^[0-9a-f]{32}$/.test(id)) {
    const b = crypto.getRandomValues(new Uint8Array(16));
    id = Array.from(b, (x) => x.toString(16).padStart(2, '0')).join('');
    localStorage.setItem('parlek-machine-id', id);
  }
  return id;
}

// ---------------------------------------------------------------- windows

class Win {
  constructor(name, caption, { width = 480, height = 400, left, top, onClose } = {}) {
    this.name = name;
    this.el = document.createElement('div');
    this.el.className = 'win';
    this.el.id = name;
    this.el.hidden = true;
    this.el.innerHTML = '<div class="title"><span class="caption"></span>' +
      '<button class="close" title="关闭">✕</button></div><div class="body"></div>';
    this.body = this.el.querySelector('.body');
    this.captionEl = this.el.querySelector('.caption');
    this.setCaption(caption);
    this.el.style.width = `${width}px`;
    this.el.style.height = `${height}px`;
    this.el.style.left = `${left ?? 60 + Math.random() * 120}px`;
    this.el.style.top = `${top ?? 60 + Math.random() * 80}px`;
    this.onClose = onClose;
    this.el.querySelector('.close').addEventListener('click', () => this.close());
    this.el.addEventListener('mousedown', () => this.raise(), true);
    this.el.addEventListener('keydown', (e) => {
      if (e.key === 'Escape' && !this.keepsEscape) this.close();
    });
    const bar = this.el.querySelector('.title');
    bar.addEventListener('mousedown', (e) => {
      if (e.target.classList.contains('close')) return;
      const dx = e.clientX - this.el.offsetLeft;
      const dy = e.clientY - this.el.offsetTop;
      const move = (ev) => {
        this.el.style.left = `${Math.max(0, ev.clientX - dx)}px`;
        this.el.style.top = `${Math.max(0, ev.clientY - dy)}px`;
      };
      const up = () => {
        window.removeEventListener('mousemove', move);
        window.removeEventListener('mouseup', up);
      };
      window.addEventListener('mousemove', move);
      window.addEventListener('mouseup', up);
      e.preventDefault();
    });
    $('windows').append(this.el);
  }
  setCaption(text) {
    if (this.captionEl.textContent !== text) this.captionEl.textContent = text;
  }
  get visible() { return !this.el.hidden; }
  show() {
    if (this.el.hidden) {
      this.el.hidden = false;
      this.fit();
    }
    this.raise();
  }
  hide() { this.el.hidden = true; }
  close() {
    this.hide();
    if (this.onClose) this.onClose();
  }
  raise() {
    this.el.style.zIndex = ++zTop;
    for (const w of document.querySelectorAll('.win.active')) w.classList.remove('active');
    this.el.classList.add('active');
  }
  // Inside the page, however small the page is.
  fit() {
    const r = this.el.getBoundingClientRect();
    const left = Math.min(r.left, Math.max(0, window.innerWidth - r.width));
    const top = Math.min(r.top, Math.max(0, window.innerHeight - r.height));
    this.el.style.left = `${left}px`;
    this.el.style.top = `${top}px`;
  }
}

class TextWin extends Win {
  constructor(name, caption, opts = {}) {
    super(name, caption, opts);
    this.pre = document.createElement('pre');
    this.pre.className = 'text';
    this.pre.tabIndex = 0;
    this.body.append(this.pre);
  }
  setText(text) {
    if (this.pre.textContent !== text) this.pre.textContent = text;
  }
}

// The command reference: console, view, then each command with its meaning and example,
// as the desktop's tree; the search box keeps the commands whose syntax, meaning or
// example holds the words (or all of a view whose name does).
class CommandRefWin extends Win {
  constructor(rows, opts) {
    super('TForm21', '命令参考', opts);
    this.search = document.createElement('input');
    this.search.type = 'search';
    this.search.className = 'refSearch';
    this.search.placeholder = '查找命令，例如 vlan、路由、密码';
    this.table = document.createElement('table');
    this.table.className = 'reference';
    const box = document.createElement('div');
    box.className = 'referenceBox';
    box.append(this.table);
    this.body.append(this.search, box);
    const head = this.table.createTHead().insertRow();
    for (const h of ['命令', '含义', '例子']) head.append(Object.assign(document.createElement('th'), { textContent: h }));
    const body = this.table.createTBody();
    this.groups = [];
    let console = null;
    let view = null;
    for (const [title, viewName, syntax, meaning, example] of rows) {
      if (!console || console.title !== title) {
        const tr = body.insertRow();
        tr.className = 'refConsole';
        Object.assign(tr.insertCell(), { colSpan: 3, textContent: title });
        console = { title, tr, views: [] };
        this.groups.push(console);
        view = null;
      }
      if (!view || view.name !== viewName) {
        const tr = body.insertRow();
        tr.className = 'refView';
        Object.assign(tr.insertCell(), { colSpan: 3, textContent: viewName });
        view = { name: viewName, tr, entries: [] };
        console.views.push(view);
      }
      const tr = body.insertRow();
      tr.className = 'refEntry';
      for (const t of [syntax, meaning, example]) Object.assign(tr.insertCell(), { textContent: t, title: t });
      view.entries.push({ tr, words: [syntax, meaning, example].map((t) => t.toLowerCase()) });
    }
    this.search.addEventListener('input', () => this.filter(this.search.value));
  }
  filter(words) {
    const w = words.trim().toLowerCase();
    for (const c of this.groups) {
      let anyView = false;
      for (const v of c.views) {
        const viewMatches = w !== '' && v.name.toLowerCase().includes(w);
        let anyEntry = false;
        for (const e of v.entries) {
          const match = w === '' || viewMatches || e.words.some((t) => t.includes(w));
          e.tr.hidden = !match;
          anyEntry ||= match;
        }
        v.tr.hidden = !anyEntry;
        anyView ||= anyEntry;
      }
      c.tr.hidden = !anyView;
    }
  }
  show() {
    super.show();
    this.search.focus({ preventScroll: true });
  }
}

// A window of pages, one tab per page.
class TabbedWin extends Win {
  constructor(name, caption, pages, opts = {}) {
    super(name, caption, opts);
    this.tabs = document.createElement('div');
    this.tabs.className = 'tabs';
    this.page = document.createElement('div');
    this.page.style.cssText = 'flex:1;display:flex;flex-direction:column;min-height:0';
    this.body.append(this.tabs, this.page);
    this.pages = pages;
    pages.forEach((p, i) => {
      const b = document.createElement('button');
      b.textContent = p.title;
      b.addEventListener('click', () => this.select(i));
      this.tabs.append(b);
    });
    this.select(0);
  }
  select(i) {
    this.current = i;
    this.tabs.querySelectorAll('button').forEach((b, j) => b.classList.toggle('on', i === j));
    this.page.replaceChildren(this.pages[i].render());
  }
}

// ---------------------------------------------------------------- consoles

// Browser keys to the Windows virtual-key codes the consoles understand.
function consoleKey(e) {
  let mods = 0;
  if (e.shiftKey) mods |= 1;
  if (e.ctrlKey) mods |= 2;
  if (e.altKey) mods |= 4;
  let vk = 0;
  switch (e.key) {
    case 'Enter': vk = 13; break;
    case 'Tab': vk = 9; break;
    case 'Backspace': vk = 8; break;
    case 'ArrowUp': vk = 38; break;
    case 'ArrowDown': vk = 40; break;
    case 'Delete': vk = 46; break;
    case 'Pause': case 'Cancel': vk = (mods & 2) ? 3 : 19; break;  // Ctrl+Break: Cancel
    default: {
      const f = /^F([1-9]|1[0-2])$/.exec(e.key);
      if (f) vk = 111 + Number(f[1]);
    }
  }
  if (vk === 0 && (mods & 2)) {
    const c = e.code;
    if (/^Key[A-Z]$/.test(c)) vk = c.charCodeAt(3);
    if (/^Digit[0-9]$/.test(c)) vk = c.charCodeAt(5);
  }
  return vk ? { vk, mods } : null;
}

class Console extends Win {
  constructor(kind, name, caption) {
    super(name, caption, { width: kind === 2 ? 460 : 450, height: 380,
      left: 220 + kind * 40, top: 90 + kind * 30, onClose: () => {
        M.consoleClosed(kind);
        refresh();
      } });
    this.kind = kind;
    this.keepsEscape = true;
    this.appliedWidth = kind === 2 ? 460 : 450;
    this.appliedLeft = 0;
    const t = document.createElement('textarea');
    t.className = 'console';
    t.id = `${name}-Memo1`;
    t.spellcheck = false;
    t.autocomplete = 'off';
    t.setAttribute('autocapitalize', 'off');
    const colours = [['#ccffcc', 'black'], ['#d7e4f2', 'black'], ['black', 'white']][kind];
    t.style.background = colours[0];
    t.style.color = colours[1];
    this.memo = t;
    this.body.append(t);
    t.addEventListener('keydown', (e) => this.key(e));
    t.addEventListener('compositionend', (e) => {
      if (e.data) { M.text(kind, e.data); refresh(); }
    });
    // Pasting comes as Ctrl+V, as on the desktop; nothing lands in the box by itself.
    t.addEventListener('paste', (e) => e.preventDefault());
    t.addEventListener('cut', (e) => e.preventDefault());
    t.addEventListener('drop', (e) => e.preventDefault());
    t.addEventListener('beforeinput', (e) => { if (!e.isComposing) e.preventDefault(); });
    t.addEventListener('input', () => { if (!this.composing) this.render(true); });
    t.addEventListener('compositionstart', () => { this.composing = true; });
    t.addEventListener('compositionend', () => { this.composing = false; });
    t.addEventListener('focus', () => {
      this.raise();
      M.activate(kind);
      refresh();
    });
    t.addEventListener('mouseup', () => this.caretToEnd());
  }
  show() {
    super.show();
    this.memo.focus({ preventScroll: true });
  }
  key(e) {
    if (e.isComposing || e.keyCode === 229) return;
    if (e.ctrlKey && e.altKey && e.code === 'KeyP') return;  // the window's hot key
    const stroke = consoleKey(e);
    if (stroke) {
      M.key(this.kind, stroke.vk, stroke.mods);
    } else if (e.key.length >= 1 && [...e.key].length === 1 && !e.ctrlKey && !e.altKey &&
               !e.metaKey) {
      M.text(this.kind, e.key);
    } else {
      return;
    }
    e.preventDefault();
    refresh();
  }
  caretToEnd() {
    const n = this.memo.value.length;
    this.memo.setSelectionRange(n, n);
  }
  render(force) {
    const c = state.consoles[this.kind];
    const text = c.text.replace(/\r\n/g, '\n');
    if (force || this.memo.value !== text) {
      this.memo.value = text;
      this.memo.scrollTop = this.memo.scrollHeight;
    }
    if (document.activeElement === this.memo) this.caretToEnd();
    if (c.caption) this.setCaption(c.caption);
    if (c.width !== this.appliedWidth || c.left !== this.appliedLeft) {
      // Wider and further left as the core asks, but never past the page's edges.
      const width = Math.min(c.width + 2, window.innerWidth);
      const left = Math.max(0, Math.min(this.el.offsetLeft + (c.left - this.appliedLeft),
        window.innerWidth - width));
      this.el.style.width = `${width}px`;
      this.el.style.left = `${left}px`;
      this.appliedWidth = c.width;
      this.appliedLeft = c.left;
    }
  }
}

const consoles = [];

// ---------------------------------------------------------------- the score window

class ScoreWin extends Win {
  constructor() {
    super('TForm99', 'Help', { width: 480, height: 420, left: 300, top: 80,
      onClose: () => { M.windowClosed('TForm99'); refresh(); } });
    this.box = document.createElement('div');
    this.box.className = 'scoresBox';
    this.body.append(this.box);
  }
  showNotes() {
    this.mode = 'notes';
    const pre = document.createElement('pre');
    pre.className = 'text';
    pre.style.background = '#ffffe1';
    pre.textContent = M.usageNotes();
    this.box.replaceChildren(pre);
    this.el.classList.remove('fitted');
    this.el.style.width = '480px';
    this.el.style.height = '420px';
    this.show();
  }
  // The exercise, its scores and the reasons, row beside row.
  setScores(s) {
    const key = JSON.stringify([s.exercise, s.scores, s.reasons]);
    if (this.mode === 'scores' && this.key === key) return;
    this.mode = 'scores';
    this.key = key;
    const table = document.createElement('table');
    table.className = 'scores';
    table.id = 'scoreTable';
    const rows = Math.max(s.exercise.length, s.scores.length);
    const anyReason = s.reasons.some((r) => r.trim());
    for (let i = 0; i < rows; ++i) {
      const tr = table.insertRow();
      const cells = [s.exercise[i] ?? '', s.scores[i] ?? ''];
      if (anyReason) cells.push(s.reasons[i] ?? '');
      for (const c of cells) tr.insertCell().textContent = c;
    }
    this.box.replaceChildren(table);
    // As wide as the panes need, as the desktop window adjusts its size.
    this.el.classList.add('fitted');
    this.el.style.width = 'auto';
  }
}

// ---------------------------------------------------------------- the diagnosis

class DiagnosisWin extends Win {
  constructor() {
    super('diagnosis', '连通性诊断', { width: 860, height: 360, left: 80, top: 120,
      onClose: () => { this.stop(); M.windowClosed('diagnosis'); refresh(); } });
    this.body.innerHTML = `
      <div class="row"><label>源设备</label><input id="diagSource"></div>
      <div class="row"><label>目标</label><input id="diagTarget"
        placeholder="地址或设备，例如 10.0.0.3、PCB、ROAs1"><button id="diagGo">诊断</button></div>
      <div style="flex:1;display:flex;min-height:0;gap:6px;padding:4px">
        <div style="flex:2;display:flex;flex-direction:column;min-height:0">
          <pre class="text" id="diagResult"></pre>
          <div id="diagDifference" style="color:#b00000"></div></div>
        <div style="flex:3;display:flex;flex-direction:column;min-height:0">
          <div>真实网络中的报文</div>
          <select id="diagEvents" size="8" style="flex:1"></select>
          <div class="row"><button id="diagBack">上一步</button><button id="diagStep">下一步</button>
            <button id="diagPlay">播放</button></div></div></div>`;
    this.events = [];
    this.current = -1;
    this.along = 0.5;
    const q = (id) => this.body.querySelector(`#${id}`);
    q('diagGo').addEventListener('click', () => this.run());
    q('diagTarget').addEventListener('keydown', (e) => { if (e.key === 'Enter') this.run(); });
    q('diagStep').addEventListener('click', () => {
      this.stop();
      if (this.current + 1 < this.events.length) this.goTo(this.current + 1, 0.5);
    });
    q('diagBack').addEventListener('click', () => {
      this.stop();
      if (this.current > 0) this.goTo(this.current - 1, 0.5);
    });
    q('diagPlay').addEventListener('click', () => this.togglePlay());
    q('diagEvents').addEventListener('change', (e) => {
      this.stop();
      this.goTo(e.target.selectedIndex, 0.5);
    });
    this.q = q;
  }
  start(device, target = '') {
    this.q('diagSource').value = device;
    this.q('diagTarget').value = target;
    this.q('diagResult').textContent = '';
    this.q('diagDifference').textContent = '';
    this.q('diagEvents').replaceChildren();
    this.events = [];
    this.show();
    if (target) this.run();
  }
  run() {
    this.stop();
    const d = JSON.parse(M.diagnose(this.q('diagSource').value.trim(),
      this.q('diagTarget').value.trim()));
    this.q('diagResult').textContent = d.text;
    this.q('diagDifference').textContent = d.difference;
    this.events = d.events;
    this.q('diagEvents').replaceChildren(...d.events.map((t) => new Option(t)));
    this.current = -1;
    refresh();
  }
  goTo(index, along) {
    this.current = index >= 0 && index < this.events.length ? index : -1;
    this.along = along;
    M.showHop(this.current, along);
    this.q('diagEvents').selectedIndex = this.current;
    refresh(false);
  }
  togglePlay() {
    if (this.timer) { this.stop(); return; }
    if (!this.events.length) return;
    if (this.current < 0 || this.current + 1 >= this.events.length) this.goTo(0, 0);
    else this.goTo(this.current, 0);
    this.q('diagPlay').textContent = '暂停';
    this.timer = setInterval(() => this.tick(), 80);
  }
  tick() {
    const next = this.along + 1 / 6;
    if (next <= 1 + 1e-9) { this.goTo(this.current, next); return; }
    if (this.current + 1 >= this.events.length) { this.stop(); return; }
    this.goTo(this.current + 1, 0);
  }
  stop() {
    if (this.timer) clearInterval(this.timer);
    this.timer = 0;
    this.q('diagPlay').textContent = '播放';
  }
}

// ---------------------------------------------------------------- reference windows

function textPage(text) {
  const pre = document.createElement('pre');
  pre.className = 'text';
  pre.textContent = text;
  return pre;
}

function diagramCanvas(model) {
  const c = document.createElement('canvas');
  const g0 = c.getContext('2d');
  const [l, t, r, b] = paintedBounds(g0, model);
  const w = Math.max(1, r - l + 16);
  const h = Math.max(1, b - t + 16);
  const scale = Math.min(1, 600 / w, 260 / h);
  c.width = Math.ceil(w * scale);
  c.height = Math.ceil(h * scale);
  c.style.cssText = 'background:#ffffe1;align-self:center';
  const g = c.getContext('2d');
  g.scale(scale, scale);
  g.translate(8 - l, 8 - t);
  paintCanvas(g, model);
  return c;
}

function experimentsWin() {
  const list = JSON.parse(M.experiments());
  const pages = list.map((x, i) => ({
    title: x.name,
    render() {
      const div = document.createElement('div');
      div.style.cssText = 'flex:1;display:flex;flex-direction:column;min-height:0';
      const head = document.createElement('div');
      head.className = 'row';
      head.innerHTML = `<b style="flex:1"></b><button>装入开始实验</button><button>计算得分</button>`;
      head.querySelector('b').textContent = x.title;
      const [load, score] = head.querySelectorAll('button');
      load.addEventListener('click', () => { M.experimentLoad(i); refresh(); });
      score.addEventListener('click', () => { M.experimentScore(i); refresh(); });
      div.append(head);
      const canvasJson = M.labCanvas(x.start);
      if (canvasJson !== 'null') {
        const model = JSON.parse(canvasJson);
        model.items = model.items.map(item);
        div.append(diagramCanvas(model));
      }
      const text = textPage(x.instructions);
      let full = false;
      text.addEventListener('dblclick', () => {
        full = !full;
        const pic = div.querySelector('canvas');
        if (pic) pic.hidden = full;
      });
      div.append(text);
      return div;
    },
  }));
  return new TabbedWin('TForm22', '参考实验  双击显示全部', pages, { width: 680, height: 560,
    onClose: () => { M.windowClosed('TForm22'); refresh(); } });
}

function pagesWin(name, caption, which) {
  const pages = JSON.parse(M.pages(which)).map(([title, text]) => ({
    title, render: () => textPage(text) }));
  return new TabbedWin(name, caption, pages, { width: 560, height: 460 });
}

// ---------------------------------------------------------------- menus and toolbar

const windows = {};
let diagnosis = null;
let score = null;

const special = {
  N3: () => openLab('N3'),
  SpeedButton1: () => openLab('SpeedButton1'),
  N11: () => windows.TForm22.show(),
  SpeedButton11: () => windows.TForm22.show(),
  N19: () => windows.TForm21.show(),
  SpeedButton12: () => windows.TForm21.show(),
  N43: () => windows.TForm9.show(),
  N41: () => windows.TForm8.show(),
  N17: () => { run('N17'); score.showNotes(); },
  SpeedButton14: () => { run('SpeedButton14'); score.showNotes(); },
  diagnosisMenu: () => diagnosis.start(M.currentDevice()),
  N15: () => { windows.TForm21.hide(); windows.TForm22.hide(); run('N15'); },
};

function act(name) {
  closeMenus();
  if (special[name]) special[name](); else run(name);
}

// A command of the core by its object name; a save offers the written file.
function run(name) {
  M.command(name);
  const saved = M.takeSavedFile();
  if (saved) download(saved);
  refresh();
}

function download(path) {
  const bytes = M.FS.readFile(path);
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  a.download = path.split('/').pop();
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// The open dialog: the chosen file goes into the module's files, then the command runs
// with it as the dialog's answer.
let pendingOpenCommand = '';
function openLab(name) {
  pendingOpenCommand = name;
  const input = $('fileInput');
  input.value = '';
  input.click();
}
async function fileChosen() {
  const file = $('fileInput').files[0];
  if (!file || !pendingOpenCommand) return;
  const path = `${UPLOAD_DIR}/${file.name.replace(/[\\/]/g, '_')}`;
  // A file past the largest lab the program reads is refused by it with its own message;
  // a byte more than that is all it needs to see, not a whole video chosen by mistake.
  const limit = M.maxLabBytes();
  const blob = file.size > limit ? file.slice(0, limit + 1) : file;
  M.FS.writeFile(path, new Uint8Array(await blob.arrayBuffer()));
  M.openFile(path);
  run(pendingOpenCommand);
  pendingOpenCommand = '';
  try { M.FS.unlink(path); } catch (e) { /* already gone */ }
}

const MENUS = [
  ['N1', ' 文件操作(&F) ', [['N2', '清空视图'], ['N16', '清空配置'], '-', ['N3', '装入文件'],
    ['N4', '保存文件'], '-', ['N5', '上次操作'], ['N6', '退出']]],
  ['N7', ' 添加设备(&A) ', [['N8', '添加一个路由器'], ['N9', '添加一个交换机'],
    ['N44', '添加一个三层交换机'], ['PC1', '添加一个PC机'], ['N10', '添加所有设备'],
    ['N20', '添加Internet云图'], '-', ['N21', '添加注释'], ['N25', '注释增长'], ['N26', '注释缩短']]],
  ['N22', ' 显示状态(&V) ', [['N12', '显示配置信息'], '-', ['helpip1', '显示主机IP'],
    ['helpip2', '关闭显示IP'], '-', ['N23', '显示工具栏'], ['N24', '关闭工具栏'], '-',
    ['diagnosisMenu', '连通性诊断']]],
  ['N27', ' 实验参考(&P) ', [['N11', '基本实验'], ['N39', '扩展实验'], '-', ['N19', '命令提示']]],
  ['N43', '理论学习', null],
  ['N28', ' 作业操作(&E) ', [['N14', ' 显示作业内容 '], '-', ['N15', ' 作业提交到教师机'], '-',
    ['aa1', ' 计算测验得分'], ['N42', '模拟操作成绩汇总'], ['N32', '概念和操作成绩汇总']]],
  ['N13', ' 帮  助(&H) ', [['N17', '使用说明1'], ['N41', '使用说明2']]],
];

const TOOLS = [
  ['SpeedButton1', '打开一个已有的文件', '开', 'open'],
  ['SpeedButton2', '保存当前图为文件', '存', 'save'],
  ['SpeedButton3', '取回上次操作', '回', 'undo'], '|',
  ['SpeedButton4', '添加一个路由器', 'R', 'router'],
  ['SpeedButton5', '添加一个交换机', 'S', 'switch'],
  ['SpeedButton6', '添加一个计算机', 'PC', 'computer'], '|',
  ['SpeedButton7', '添加注释', '注', 'note_add'],
  ['SpeedButton18', '注释底色', '色', 'note_colour'],
  ['SpeedButton17', '删除注释', '删', 'note_delete'],
  ['SpeedButton8', '注释缩短', '-', 'narrow'],
  ['SpeedButton9', '注释增长', '+', 'widen'], '|',
  ['SpeedButton10', '显示配置信息', 'IP', 'summary'],
  ['SpeedButton11', '实验参考', '实', 'experiments'],
  ['SpeedButton12', '命令说明', '令', 'reference'], '|',
  ['SpeedButton14', '使用说明', '?', 'usage'], '|', 'gap',
  ['SpeedButton15', '关闭工具栏', '×', 'hide_toolbar'], '|',
  ['SpeedButton16', '关闭系统', '关', 'exit'],
];

// A device's context menu, as the desktop's: one entry, "连通性诊断".
function deviceMenu(device, x, y) {
  $('deviceMenu')?.remove();
  const menu = document.createElement('div');
  menu.className = 'dropdown contextMenu';
  menu.id = 'deviceMenu';
  Object.assign(menu.style, { position: 'fixed', left: `${x}px`, top: `${y}px` });
  const entry = document.createElement('div');
  entry.className = 'item';
  entry.id = 'diagnose';
  entry.textContent = '连通性诊断';
  entry.addEventListener('mousedown', (e) => e.stopPropagation());
  entry.addEventListener('click', () => {
    menu.remove();
    diagnosis.start(device);
  });
  menu.append(entry);
  document.body.append(menu);
  // Any other press, or Esc, closes it without a choice.
  const away = (e) => {
    if (e.type === 'keydown' && e.key !== 'Escape') return;
    if (e.type === 'mousedown' && menu.contains(e.target)) return;
    menu.remove();
    window.removeEventListener('mousedown', away, true);
    window.removeEventListener('keydown', away, true);
  };
  setTimeout(() => {
    window.addEventListener('mousedown', away, true);
    window.addEventListener('keydown', away, true);
  });
}

function closeMenus() {
  for (const m of document.querySelectorAll('.menu.open')) {
    m.classList.remove('open');
    m.querySelector('.dropdown')?.remove();
  }
}

function buildMenus() {
  const bar = $('MainMenu1');
  for (const [name, caption, entries] of MENUS) {
    const m = document.createElement('div');
    m.className = 'menu';
    m.id = name;
    // "(&F)": F is the menu's access key, underlined; Alt+F opens the menu.
    const access = /\(&([A-Z])\)/.exec(caption);
    m.textContent = access ? caption.slice(0, access.index + 1) : caption;
    if (access) {
      const u = document.createElement('u');
      u.textContent = access[1];
      m.append(u, `)${caption.slice(access.index + 4)}`);
      m.dataset.key = access[1];
    }
    bar.append(m);
    m.addEventListener('mousedown', (e) => {
      if (e.target !== m) return;
      const wasOpen = m.classList.contains('open');
      closeMenus();
      if (!entries) { act(name); return; }
      if (wasOpen) return;
      // Opening the file or the add menu hides the banner.
      if (name === 'N1' || name === 'N7') run(name);
      m.classList.add('open');
      const d = document.createElement('div');
      d.className = 'dropdown';
      for (const e2 of entries) {
        if (e2 === '-') { d.append(document.createElement('hr')); continue; }
        const it = document.createElement('div');
        it.className = 'item';
        it.id = e2[0];
        it.textContent = e2[1];
        it.addEventListener('mouseup', () => act(e2[0]));
        d.append(it);
      }
      m.append(d);
      e.preventDefault();
    });
  }
  document.addEventListener('mousedown', (e) => {
    if (!e.target.closest('#MainMenu1')) closeMenus();
  });
}

function buildToolBar() {
  const bar = $('ToolBar1');
  for (const t of TOOLS) {
    if (t === '|') {
      const s = document.createElement('span');
      s.className = 'sep';
      bar.append(s);
    } else if (t === 'gap') {
      const s = document.createElement('span');
      s.className = 'gap';
      bar.append(s);
    } else {
      const [name, tip, caption, icon] = t;
      const b = document.createElement('button');
      b.id = name;
      b.title = tip;
      b.innerHTML = `<img src="icons/${icon}.svg" alt=""><span></span>`;
      b.querySelector('span').textContent = caption;
      b.addEventListener('click', () => act(name));
      bar.append(b);
    }
  }
}

// ---------------------------------------------------------------- the canvas

let pressedBox = '';
let leftDown = false;

function canvasPoint(e) {
  const r = $('canvas').getBoundingClientRect();
  return [Math.round(e.clientX - r.left), Math.round(e.clientY - r.top)];
}

function wireCanvas() {
  const c = $('canvas');
  c.addEventListener('contextmenu', (e) => e.preventDefault());
  c.addEventListener('mousedown', (e) => {
    closeMenus();
    const [x, y] = canvasPoint(e);
    if (e.button === 2 && e.ctrlKey) {
      // Ctrl + right button on a device: its menu with the diagnosis entry.
      const device = M.deviceAt(x, y);
      if (device) deviceMenu(device, e.clientX, e.clientY);
      e.preventDefault();
      return;
    }
    if (e.button === 0 && e.detail >= 2) M.doubleClickAt(x, y);
    else M.pressAt(x, y, e.button);
    leftDown = e.button === 0;
    e.preventDefault();
    refresh();
  });
  window.addEventListener('mousemove', (e) => {
    if (!leftDown) return;
    const [x, y] = canvasPoint(e);
    M.moveTo(x, y);
    refresh(false);
  });
  window.addEventListener('mouseup', (e) => {
    if (!leftDown || e.button !== 0) return;
    leftDown = false;
    const [x, y] = canvasPoint(e);
    M.releaseAt(x, y, 0);
    refresh();
  });
  c.addEventListener('mousemove', (e) => {
    if (leftDown) return;
    const [x, y] = canvasPoint(e);
    const tip = M.portTip(x, y);
    if (c.title !== tip) c.title = tip;
  });
}

const boxes = new Map();
function annotationBox(it) {
  let box = boxes.get(it.name);
  if (box) return box;
  box = document.createElement('input');
  box.id = it.name;
  box.addEventListener('input', () => { M.boxText(it.name, box.value); schedulePersist(); });
  box.addEventListener('contextmenu', (e) => e.preventDefault());
  box.addEventListener('mousedown', (e) => {
    const x = e.offsetX;
    const y = e.offsetY;
    if (e.button === 2) { M.boxPress(it.name, x, y, 2); refresh(); e.preventDefault(); return; }
    if (e.button !== 0) return;
    pressedBox = it.name;
    M.boxPress(it.name, x, y, 0);
    const origin = [e.clientX - x, e.clientY - y];
    const move = (ev) => {
      M.boxMove(it.name, ev.clientX - origin[0], ev.clientY - origin[1]);
      refresh(false);
    };
    const up = () => {
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', up);
      if (pressedBox === it.name) M.boxRelease(it.name);
      pressedBox = '';
      refresh();
    };
    window.addEventListener('mousemove', move);
    window.addEventListener('mouseup', up);
  });
  $('boxes').append(box);
  boxes.set(it.name, box);
  return box;
}

let firstDraw = true;
function drawCanvas(model) {
  const c = $('canvas');
  const g0 = c.getContext('2d');
  const [, , right, bottom] = paintedBounds(g0, model);
  const area = $('canvasArea');
  const w = Math.max(area.clientWidth, right + CANVAS_MARGIN);
  const h = Math.max(area.clientHeight, bottom + CANVAS_MARGIN);
  const ratio = window.devicePixelRatio || 1;
  if (c.width !== Math.round(w * ratio) || c.height !== Math.round(h * ratio)) {
    c.width = Math.round(w * ratio);
    c.height = Math.round(h * ratio);
    c.style.width = `${w}px`;
    c.style.height = `${h}px`;
  }
  const g = c.getContext('2d');
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.fillStyle = '#ffffe1';
  g.fillRect(0, 0, w, h);
  paintCanvas(g, model);
  for (const it of model.items) {
    if (it.kind !== Kind.Annotation) continue;
    const box = annotationBox(it);
    box.hidden = !it.visible;
    Object.assign(box.style, { left: `${it.left}px`, top: `${it.top}px`,
      width: `${it.width}px`, height: `${it.height}px`, background: boxColour(it.colour) });
    if (box.value !== it.text && document.activeElement !== box) box.value = it.text;
    if (model.focus === it.name && it.visible && document.activeElement !== box &&
        !consoles.some((k) => document.activeElement === k.memo)) box.focus();
  }
  if (firstDraw) {
    firstDraw = false;
    // From the start of the navigation: what a student waits for.
    window.parlekReady = performance.now();
    document.body.dataset.ready = 'true';
  }
}

// ---------------------------------------------------------------- refresh

let lastTitle = '';
function refresh(persist = true) {
  state = JSON.parse(M.state());
  state.items = state.items.map(item);
  drawCanvas(state);
  if (state.title !== lastTitle) document.title = lastTitle = state.title;
  $('statusNotice').textContent = state.statusText;
  $('statusNote').textContent = state.statusNote;
  $('main').classList.toggle('disabled', !state.mainEnabled);
  $('ToolBar1').hidden = !state.toolBar;
  $('ToolBar1').style.display = state.toolBar ? '' : 'none';
  for (const k of consoles) {
    if (state.consoles[k.kind].visible) {
      if (!k.visible) k.show();
    } else if (k.visible) {
      k.hide();
    }
    k.render(false);
  }
  const summary = windows.TForm2;
  if (state.summary.visible) {
    summary.setText(state.summary.text.replace(/\r\n/g, '\n'));
    if (!summary.visible) summary.show();
  } else if (summary.visible) {
    summary.hide();
  }
  if (state.score.visible) {
    score.setScores(state.score);
    if (!score.visible) score.show();
  } else if (score.mode === 'scores' && score.visible) {
    score.hide();
  }
  const ex = windows.TForm3;
  if (state.exercise.visible) {
    ex.setCaption(state.exercise.caption);
    ex.setText(state.exercise.text);
    if (!ex.visible) ex.show();
  } else if (ex.visible) {
    ex.hide();
  }
  const report = windows.TForm4;
  if (state.report.visible) {
    report.setCaption(state.report.caption);
    report.setText(`${state.report.caption}\n\n${state.report.lines.join('\n')}`);
    if (!report.visible) report.show();
  } else if (report.visible) {
    report.hide();
  }
  if (state.exited) {
    $('exited').hidden = false;
    // An exited page no longer holds the lab: another tab may take it.
    tabChannel?.close();
    tabChannel = null;
    for (const id of [...timers.keys()]) shell.stopTimer(id);
    syncNow();
    return;
  }
  if (persist) schedulePersist();
}

// ---------------------------------------------------------------- the classroom link

// Only the server that served the page is a teacher this page can hear.
let teacherHost = location.hostname;
function connectClassroom(retry = 0) {
  if (!/^https?:$/.test(location.protocol)) return;
  let opened = false;
  try {
    ws = new WebSocket(`${location.protocol === 'https:' ? 'wss' : 'ws'}://${location.host}/link`);
  } catch (e) {
    return;
  }
  ws.binaryType = 'arraybuffer';
  ws.addEventListener('open', () => {
    opened = true;
    // The address this machine reaches the teacher from goes into a submitted lab, as the
    // desktop program writes its own.
    fetch('/address').then((r) => (r.ok ? r.text() : '')).then((a) => {
      if (/^\d{1,3}(\.\d{1,3}){3}$/.test(a)) M.setWorkstationAddress(a);
    }).catch(() => {});
  });
  ws.addEventListener('message', (e) => {
    if (!(e.data instanceof ArrayBuffer)) return;
    const bytes = new Uint8Array(e.data);
    // Everything on this socket comes from the server that served the page. A page opened
    // by the teacher's name rather than its address takes the address its beacon names
    // as the teacher's, so that the core's check of beacon against sender holds.
    const beacon = /^(\d{1,3}(?:\.\d{1,3}){3})http/.exec(new TextDecoder('latin1').decode(bytes.slice(0, 24)));
    if (beacon && !/^\d{1,3}(\.\d{1,3}){3}$/.test(location.hostname)) teacherHost = beacon[1];
    M.datagram(teacherHost, bytes);
    refresh();
  });
  ws.addEventListener('close', () => {
    ws = null;
    // A server without the link never answered: no more tries. One that was there
    // comes back when the teacher's program does.
    if (opened || retry > 0) setTimeout(() => connectClassroom(Math.min(retry + 1, 6)), 5000);
  });
}

// ---------------------------------------------------------------- start

// One tab at a time works on the lab this browser keeps: a second tab writing the same
// storage would silently replace the first one's work. A tab already working answers a
// newcomer's question on a channel every page of this site hears (the page is served
// over plain HTTP in a classroom, where the browser offers no locks).
const CHANNEL = 'parlek-program-dir';
function askForOtherTab() {
  if (typeof BroadcastChannel !== 'function') return Promise.resolve(false);
  const channel = new BroadcastChannel(CHANNEL);
  return new Promise((resolve) => {
    const timer = setTimeout(() => { channel.close(); resolve(false); }, 250);
    channel.onmessage = (e) => {
      if (e.data !== 'here') return;
      clearTimeout(timer);
      channel.close();
      resolve(true);
    };
    channel.postMessage('who');
  });
}
let tabChannel = null;
function answerOtherTabs() {
  if (typeof BroadcastChannel !== 'function') return;
  tabChannel = new BroadcastChannel(CHANNEL);
  tabChannel.onmessage = (e) => { if (e.data === 'who') tabChannel.postMessage('here'); };
}

async function main() {
  const otherTab = askForOtherTab();
  M = await createParlek({ parlekShell: shell });
  if (await otherTab) {
    $('elsewhere').hidden = false;
    document.body.dataset.ready = 'elsewhere';
    return;
  }
  answerOtherTabs();
  const FS = M.FS;
  for (const d of [PROGRAM_DIR, UPLOAD_DIR, SAVE_DIR]) {
    try { FS.mkdir(d); } catch (e) { /* there */ }
  }
  try { FS.mkdir('/etc'); } catch (e) { /* there */ }
  FS.writeFile('/etc/machine-id', `${machineId()}\n`);
  FS.mount(FS.filesystems.IDBFS, {}, PROGRAM_DIR);
  await new Promise((resolve) => FS.syncfs(true, (err) => {
    storageFailed(err);
    resolve();
  }));
  // What the last page wrote as it went, newer than IndexedDB's copy, is put back first.
  const replayed = replayJournal();
  buildMenus();
  buildToolBar();
  consoles.push(new Console(0, 'TForm1', 'RouterA'), new Console(1, 'TForm7', 'Switch'),
    new Console(2, 'TForm13', 'PCA'));
  score = new ScoreWin();
  diagnosis = new DiagnosisWin();
  windows.TForm2 = new TextWin('TForm2', '图中设备IP地址', { width: 197, height: 504, left: 1,
    top: 52, onClose: () => { M.windowClosed('TForm2'); refresh(); } });
  windows.TForm3 = new TextWin('TForm3', '作业内容', {
    onClose: () => { M.windowClosed('TForm3'); refresh(); } });
  windows.TForm4 = new TextWin('TForm4', '测验成绩统计', { width: 560, height: 500,
    onClose: () => { M.windowClosed('TForm4'); refresh(); } });
  // The report on paper (or as a PDF), as the desktop's print preview gives it: the
  // browser's own print dialog, with only the report on the page.
  const print = document.createElement('button');
  print.className = 'printButton';
  print.textContent = '打印…';
  print.addEventListener('click', () => {
    const area = $('printArea');
    area.textContent = windows.TForm4.pre.textContent;
    window.print();
  });
  windows.TForm4.body.prepend(print);
  windows.TForm21 = new CommandRefWin(JSON.parse(M.reference()), { width: 960, height: 600,
    onClose: () => { M.windowClosed('TForm21'); refresh(); } });
  windows.TForm8 = pagesWin('TForm8', 'Form8     使用说明', 8);
  windows.TForm9 = pagesWin('TForm9', 'Form9      理论学习', 9);
  // The experiments load their diagrams on first showing.
  let experiments = null;
  windows.TForm22 = { show() { (experiments ??= experimentsWin()).show(); },
    hide() { experiments?.hide(); } };
  $('fileInput').addEventListener('change', fileChosen);
  wireCanvas();
  M.start(PROGRAM_DIR);
  refresh();
  if (replayed) syncNow();
  window.addEventListener('pagehide', () => {
    M.pageHide();
    writeJournal();
    syncNow();
  });
  // A tab in the background can be discarded without a pagehide.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'hidden') return;
    M.persist();
    writeJournal();
    syncNow();
  });
  window.addEventListener('resize', () => refresh(false));
  // Ctrl+Alt+P: the main window takes input or not. Alt+letter opens a menu.
  window.addEventListener('keydown', (e) => {
    if (e.altKey && !e.ctrlKey && /^Key[A-Z]$/.test(e.code)) {
      const m = document.querySelector(`#MainMenu1 > .menu[data-key="${e.code[3]}"]`);
      if (m) {
        m.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
        e.preventDefault();
        return;
      }
    }
    if (e.ctrlKey && e.altKey && e.code === 'KeyP') {
      M.toggleInput();
      refresh();
      e.preventDefault();
    }
  });
  connectClassroom();
  window.parlek = { module: M, refresh, act };
}

main().catch((e) => console.error('parlek:', e?.stack ?? e, e?.errno, e?.code));
