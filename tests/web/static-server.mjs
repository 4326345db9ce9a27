// A small static web server for the site tests, on the loopback address
// only: serves the files under ROOT, with their types, and writes
// "port N" on its standard output once it listens.  The tests stop it by
// its pid.  With --stall it takes every connection and never answers, as a
// server on a network that has gone slow.  With --hold-tail=MS it sends
// each page but its closing tags at once and those MS later, as a slow
// network or a busy machine holds back a page's load event.
//   node static-server.mjs ROOT [--stall] [--hold-tail=MS] [--port=N]
import {createReadStream, readFileSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join, normalize, sep} from 'node:path';

const [root, ...options] = process.argv.slice(2);
const stall = options.includes('--stall');
const port = Number(options.find((option) => option.startsWith('--port='))?.slice(7) ?? 0);
const holdTailMs = Number(options.find((option) => option.startsWith('--hold-tail='))?.slice(12) ?? 0);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

const server = createServer((request, response) => {
  if (stall) {
    return; // the connection stays open, unanswered
  }
  let path = normalize(decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
  if (path.endsWith('/')) {
    path += 'index.html';
  }
  const file = join(root, path);
  let found;
  try {
    found = file.startsWith(root + sep) ? statSync(file) : null;
  } catch {
    found = null;
  }
  if (!found?.isFile()) {
    response.writeHead(404, {'content-type': 'text/plain'}).end('not found\n');
    return;
  }
  response.writeHead(200, {'content-type': types[extname(file)] ?? 'application/octet-stream',
    'content-length': found.size, 'cache-control': 'no-cache'});
  if (holdTailMs > 0 && extname(file) === '.html') {
    const page = readFileSync(file);
    const tail = page.lastIndexOf('</body>');
    response.write(page.subarray(0, tail));
    setTimeout(() => response.end(page.subarray(tail)), holdTailMs);
    return;
  }
  createReadStream(file).pipe(response);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`port ${server.address().port}`);
});
