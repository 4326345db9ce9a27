// The tests' own static server (static-server.mjs) started as a process of
// its own on the loopback address: {port, stop()}, stop ending it by its
// pid.  options are static-server.mjs's own.
import {spawn} from 'node:child_process';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

export async function serveStatic(root, options = []) {
  const server = spawn(process.execPath, [join(here, 'static-server.mjs'), root, ...options],
    {stdio: ['ignore', 'pipe', 'inherit']});
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the static server did not start')), 10000);
    server.stdout.once('data', (data) => {
      clearTimeout(timer);
      resolve(Number(/port (\d+)/.exec(String(data))[1]));
    });
    server.once('exit', () => reject(new Error('the static server ended at its start')));
  });
  const stop = () => new Promise((resolve) => {
    if (server.exitCode !== null || server.signalCode !== null) {
      resolve();
      return;
    }
    server.once('exit', () => resolve());
    process.kill(server.pid, 'SIGTERM');
  });
  return {port, stop};
}
