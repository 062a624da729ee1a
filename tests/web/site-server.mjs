// The site for the browser tests, served from this machine's loopback only. It can also play a
// network that connects and never answers (hang), and it notes every path asked for.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
};

export async function serveSite(site) {
  const root = path.resolve(site);
  const asked = [];
  const hanging = new Set();
  let hang = false;
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    asked.push(rel);
    if (hang) {
      hanging.add(res);  // accepted, and never answered
      return;
    }
    const file = path.join(root, rel === '/' ? 'index.html' : rel);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    asked,
    setHang(on) {
      hang = on;
      if (!on) {
        for (const res of hanging) res.destroy();
        hanging.clear();
      }
    },
    close() {
      for (const res of hanging) res.destroy();
      server.closeAllConnections?.();
      server.close();
    },
  };
}
