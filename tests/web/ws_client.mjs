// A WebSocket client on Node's own sockets, for the DevTools protocol: Node before 22
// has no WebSocket of its own (Debian 12's Node is 18). Text messages only, as the
// protocol sends them; fragments are joined; frames of any length.
//   const ws = new MiniWebSocket('ws://127.0.0.1:9222/devtools/page/ID');
//   ws.addEventListener('open' | 'message' | 'close', handler); ws.send(text); ws.close();
import crypto from 'node:crypto';
import net from 'node:net';

export class MiniWebSocket {
  constructor(url) {
    const u = new URL(url);
    this.listeners = { open: [], message: [], close: [] };
    this.buffer = Buffer.alloc(0);
    this.fragments = [];
    this.open = false;
    const key = crypto.randomBytes(16).toString('base64');
    this.socket = net.connect(Number(u.port), u.hostname, () => {
      this.socket.write(`GET ${u.pathname}${u.search} HTTP/1.1\r\nHost: ${u.host}\r\n` +
        'Upgrade: websocket\r\nConnection: Upgrade\r\n' +
        `Sec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`);
    });
    this.socket.on('data', (d) => this.received(d));
    this.socket.on('close', () => this.emit('close', {}));
    this.socket.on('error', () => this.socket.destroy());
  }

  addEventListener(type, handler) {
    this.listeners[type]?.push(handler);
  }

  emit(type, event) {
    for (const h of this.listeners[type]) h(event);
  }

  received(data) {
    this.buffer = Buffer.concat([this.buffer, data]);
    if (!this.open) {
      const end = this.buffer.indexOf('\r\n\r\n');
      if (end < 0) return;
      const head = this.buffer.subarray(0, end).toString('latin1');
      this.buffer = this.buffer.subarray(end + 4);
      if (!/^HTTP\/1\.1 101/.test(head)) {
        this.socket.destroy();
        return;
      }
      this.open = true;
      this.emit('open', {});
    }
    for (;;) {
      if (this.buffer.length < 2) return;
      const fin = (this.buffer[0] & 0x80) !== 0;
      const opcode = this.buffer[0] & 0x0f;
      let length = this.buffer[1] & 0x7f;
      let at = 2;
      if (length === 126) {
        if (this.buffer.length < 4) return;
        length = this.buffer.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (this.buffer.length < 10) return;
        length = Number(this.buffer.readBigUInt64BE(2));
        at = 10;
      }
      if (this.buffer.length < at + length) return;
      const payload = this.buffer.subarray(at, at + length);
      this.buffer = this.buffer.subarray(at + length);
      if (opcode === 0x8) {
        this.socket.end();
        return;
      }
      if (opcode === 0x9) {
        this.frame(0xa, payload);
        continue;
      }
      if (opcode === 0x1 || opcode === 0x0) {
        this.fragments.push(Buffer.from(payload));
        if (fin) {
          const text = Buffer.concat(this.fragments).toString('utf8');
          this.fragments = [];
          this.emit('message', { data: text });
        }
      }
    }
  }

  // Client frames are masked.
  frame(opcode, payload) {
    const mask = crypto.randomBytes(4);
    const n = payload.length;
    const head = n < 126 ? Buffer.from([0x80 | opcode, 0x80 | n])
      : n < 65536 ? Buffer.from([0x80 | opcode, 0x80 | 126, n >> 8, n & 0xff])
        : Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | 127]),
          (() => { const b = Buffer.alloc(8); b.writeBigUInt64BE(BigInt(n)); return b; })()]);
    const body = Buffer.from(payload);
    for (let i = 0; i < n; ++i) body[i] ^= mask[i % 4];
    this.socket.write(Buffer.concat([head, mask, body]));
  }

  send(text) {
    this.frame(0x1, Buffer.from(text, 'utf8'));
  }

  close() {
    if (!this.socket.destroyed) {
      this.frame(0x8, Buffer.alloc(0));
      this.socket.end();
    }
  }
}
