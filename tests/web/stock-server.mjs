// Debian's nginx as a school runs it, for the site tests: its own MIME
// types and its defaults, so no Cache-Control or Expires, a Last-Modified
// and an ETag made of the file's time and size; on the loopback address, a
// free port, with its files, logs and pid in a folder of its own; one
// process (no master), stopped by its pid.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {connect} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {freePort} from './driver/index.mjs';

const nginx = '/usr/sbin/nginx';

function answers(port) {
  return new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

// Debian's own http block (/etc/nginx/nginx.conf) less its site includes.
function config(home, root, port) {
  return `daemon off;
master_process off;
pid ${home}/nginx.pid;
error_log ${home}/error.log;
events {}
http {
  sendfile on;
  tcp_nopush on;
  types_hash_max_size 2048;
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log ${home}/access.log;
  gzip on;
  client_body_temp_path ${home}/body;
  proxy_temp_path ${home}/proxy;
  fastcgi_temp_path ${home}/fastcgi;
  uwsgi_temp_path ${home}/uwsgi;
  scgi_temp_path ${home}/scgi;
  server {
    listen 127.0.0.1:${port};
    root ${root};
  }
}
`;
}

// nginx serving root on a port of its own (or the port given):
// {port, stop()}, or {why} it cannot run here.
export async function serveStock(root, port = null) {
  if (!existsSync(nginx)) {
    return {why: `no ${nginx} (package nginx)`};
  }
  const home = mkdtempSync(join(tmpdir(), 'modpow-nginx-'));
  port ??= await freePort();
  writeFileSync(join(home, 'nginx.conf'), config(home, root, port));
  const server = spawn(nginx, ['-e', join(home, 'error.log'), '-p', home, '-c', join(home, 'nginx.conf')],
    {stdio: ['ignore', 'ignore', 'pipe']});
  let said = '';
  server.stderr.on('data', (data) => {
    said += data;
  });
  server.on('error', (error) => {
    said += String(error);
  });
  const deadline = Date.now() + 10000;
  while (!await answers(port)) {
    if (server.exitCode !== null || Date.now() > deadline) {
      server.kill();
      const log = existsSync(join(home, 'error.log')) ? readFileSync(join(home, 'error.log'), 'utf8') : '';
      rmSync(home, {recursive: true, force: true});
      throw new Error(`nginx did not start: ${said}${log}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const stop = () => new Promise((resolve) => {
    const done = () => {
      rmSync(home, {recursive: true, force: true});
      resolve();
    };
    if (server.exitCode !== null || server.signalCode !== null) {
      done();
      return;
    }
    server.once('exit', done);
    process.kill(server.pid, 'SIGTERM');
  });
  return {port, stop};
}
