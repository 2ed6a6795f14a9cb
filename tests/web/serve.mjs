// A static server for the built page, with the classroom link's WebSocket as the
// workbench offers it (one message per datagram), for the tests and the benchmark.
//   serve(root, { '/path': 'html', ... }) -> an http.Server listening on 127.0.0.1
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.png': 'image/png' };

export function serve(dir, extra = {}) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    if (extra[url.pathname]) {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(extra[url.pathname]);
      return;
    }
    const rel = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    const file = path.join(root, rel);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  // The classroom link as the workbench offers it: one WebSocket message per datagram.
  server.link = { received: [], socket: null };
  server.on('upgrade', (req, socket) => {
    if (req.url !== '/link') { socket.destroy(); return; }
    const accept = crypto.createHash('sha1')
      .update(`${req.headers['sec-websocket-key']}258EAFA5-E914-47DA-95CA-C5AB0DC85B11`).digest('base64');
    socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
      `Sec-WebSocket-Accept: ${accept}\r\n\r\n`);
    server.link.socket = socket;
    let buf = Buffer.alloc(0);
    socket.on('data', (d) => {
      buf = Buffer.concat([buf, d]);
      // Client frames are short and masked.
      while (buf.length >= 6 && (buf[1] & 0x7f) < 126 && buf.length >= 6 + (buf[1] & 0x7f)) {
        const n = buf[1] & 0x7f;
        const mask = buf.subarray(2, 6);
        const data = Buffer.from(buf.subarray(6, 6 + n).map((b, i) => b ^ mask[i % 4]));
        if ((buf[0] & 0x0f) === 2) server.link.received.push(data.toString('latin1'));
        buf = buf.subarray(6 + n);
      }
    });
    socket.on('error', () => {});
  });
  server.link.send = (text) => {
    const data = Buffer.from(text, 'latin1');
    const head = data.length < 126 ? Buffer.from([0x82, data.length])
      : Buffer.from([0x82, 126, data.length >> 8, data.length & 0xff]);
    server.link.socket.write(Buffer.concat([head, data]));
  };
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
