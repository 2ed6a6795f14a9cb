// A small DevTools-protocol client: Debian's chromium, headless, one page, real mouse
// and key events.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { MiniWebSocket } from './ws_client.mjs';

export async function launch(chromium = process.env.CHROMIUM || '/usr/bin/chromium') {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'parlek-chromium-'));
  const proc = spawn(chromium, ['--headless=new', '--no-sandbox', '--disable-gpu',
    '--no-first-run', '--no-default-browser-check', '--remote-debugging-port=0',
    '--window-size=1100,760', '--lang=zh-CN', `--user-data-dir=${profile}`, 'about:blank'],
  { stdio: ['ignore', 'ignore', 'pipe'] });
  const browserUrl = await new Promise((resolve, reject) => {
    let err = '';
    const timer = setTimeout(() => reject(new Error(`chromium did not start: ${err}`)), 30000);
    proc.stderr.on('data', (d) => {
      err += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(err);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on('exit', (code) => reject(new Error(`chromium exited ${code}: ${err}`)));
  });
  const port = new URL(browserUrl).port;
  const targets = await new Promise((resolve, reject) => {
    http.get(`http://127.0.0.1:${port}/json/list`, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve(JSON.parse(body)));
    }).on('error', reject);
  });
  const pageTarget = targets.find((t) => t.type === 'page');
  const page = new Page(pageTarget.webSocketDebuggerUrl);
  await page.ready;
  // A second tab of the same browser (same storage), closed with its close().
  page.openTab = async (url) => {
    const target = await new Promise((resolve, reject) => {
      const req = http.request(`http://127.0.0.1:${port}/json/new?${encodeURI(url)}`, { method: 'PUT' },
        (res) => {
          let body = '';
          res.on('data', (d) => { body += d; });
          res.on('end', () => resolve(JSON.parse(body)));
        });
      req.on('error', reject);
      req.end();
    });
    const tab = new Page(target.webSocketDebuggerUrl);
    await tab.ready;
    tab.close = async () => {
      await new Promise((resolve) => http.get(`http://127.0.0.1:${port}/json/close/${target.id}`,
        (res) => { res.resume(); res.on('end', resolve); }).on('error', resolve));
      tab.ws.close();
    };
    return tab;
  };
  page.close = async () => {
    page.ws.close();
    const gone = new Promise((resolve) => proc.on('exit', resolve));
    proc.kill();
    await gone;
    try { fs.rmSync(profile, { recursive: true, force: true }); } catch (e) { /* left in tmp */ }
  };
  return page;
}

class Page {
  constructor(url) {
    this.ws = new MiniWebSocket(url);
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    this.dialogs = [];
    this.answers = [];  // texts for the next prompts
    this.ready = new Promise((resolve) => this.ws.addEventListener('open', resolve));
    this.ws.addEventListener('message', (e) => {
      const msg = JSON.parse(e.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(JSON.stringify(msg.error))); else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg);
      }
    });
    this.listeners.push((msg) => {
      if (msg.method === 'Page.javascriptDialogOpening') {
        const p = msg.params;
        this.dialogs.push(`${p.type}: ${p.message}`);
        const promptText = p.type === 'prompt' ? (this.answers.shift() ?? p.defaultPrompt) : '';
        this.send('Page.handleJavaScriptDialog', { accept: true, promptText });
      }
      if (msg.method === 'Runtime.exceptionThrown') {
        this.errors.push(msg.params.exceptionDetails.exception?.description ??
          msg.params.exceptionDetails.text);
      }
      if (msg.method === 'Runtime.consoleAPICalled' && msg.params.type === 'error') {
        this.errors.push(msg.params.args.map((a) => a.value ?? a.description).join(' '));
      }
    });
    this.errors = [];
  }

  send(method, params = {}) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  waitFor(method, timeout = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no ${method}`)), timeout);
      const l = (msg) => {
        if (msg.method !== method) return;
        clearTimeout(timer);
        this.listeners.splice(this.listeners.indexOf(l), 1);
        resolve(msg.params);
      };
      this.listeners.push(l);
    });
  }

  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true,
      awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  async until(expression, what, timeout = 20000) {
    const end = Date.now() + timeout;
    for (;;) {
      const v = await this.eval(expression);
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async mouse(type, x, y, clickCount = 1, button = 'left') {
    await this.send('Input.dispatchMouseEvent', { type, x, y, button, clickCount,
      buttons: type === 'mouseReleased' ? 0 : (button === 'left' ? 1 : 2) });
  }

  async click(x, y, { button = 'left', count = 1 } = {}) {
    for (let i = 1; i <= count; ++i) {
      await this.mouse('mousePressed', x, y, i, button);
      await this.mouse('mouseReleased', x, y, i, button);
    }
  }

  async drag(x1, y1, x2, y2) {
    await this.mouse('mousePressed', x1, y1);
    for (let i = 1; i <= 5; ++i) {
      await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', button: 'left', buttons: 1,
        x: x1 + ((x2 - x1) * i) / 5, y: y1 + ((y2 - y1) * i) / 5 });
    }
    await this.mouse('mouseReleased', x2, y2);
  }

  async key(key, code, vk, text = '') {
    await this.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', key, code,
      windowsVirtualKeyCode: vk, text, unmodifiedText: text });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: vk });
  }

  // Types a line key by key and presses Enter.
  async typeLine(line) {
    for (const ch of line) {
      const upper = ch.toUpperCase();
      const code = /[a-z]/i.test(ch) ? `Key${upper}` : /[0-9]/.test(ch) ? `Digit${ch}` : '';
      await this.key(ch, code, upper.charCodeAt(0), ch);
    }
    await this.key('Enter', 'Enter', 13, '\r');
  }

  async screenshot(file) {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(r.data, 'base64'));
  }
}
