// Serves a folder of static files on 127.0.0.1: node web/serve.js FOLDER PORT
// Only files inside the folder are served, with the types a browser needs for WebAssembly.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const root = fs.realpathSync(process.argv[2] || '.');
const port = Number(process.argv[3] || 8000);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};

const server = http.createServer((req, res) => {
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch (e) {
    res.writeHead(400).end();
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  fs.realpath(file, (err, real) => {
    if (err || (real !== root && !real.startsWith(root + path.sep))) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    fs.stat(real, (err2, st) => {
      if (err2 || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      res.writeHead(200, {
        'Content-Type': types[path.extname(real)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(real).pipe(res);
    });
  });
});
server.on('error', (e) => {
  console.error('serve.js: ' + e.message);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log('Serving ' + root + ' on http://127.0.0.1:' + server.address().port + '/');
  if (process.send) process.send(server.address().port);
});
