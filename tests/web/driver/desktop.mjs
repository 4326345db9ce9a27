// The desktop of a student who cannot see the screen, for the screen-reader
// tests: an X server of its own (Xvfb), a D-Bus session and the
// accessibility bus, a window manager (openbox) and Debian's screen reader,
// Orca, with settings of its own.  What Orca speaks is read from its debug
// log (its SPEECH OUTPUT lines); keys are real X key events (xdotool).
// With no speech server Orca speaks into its log alone: the text is what
// the tests judge.  Every process is started in a group of its own and
// ended by its pid, with whatever it started.
import {execFileSync, spawn} from 'node:child_process';
import {copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const needed = {
  '/usr/bin/orca': 'orca', '/usr/bin/Xvfb': 'xvfb', '/usr/bin/dbus-daemon': 'dbus-daemon',
  '/usr/libexec/at-spi-bus-launcher': 'at-spi2-core', '/usr/bin/openbox': 'openbox', '/usr/bin/xdotool': 'xdotool',
};
const startMs = 20000;

function pause(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The first line a child writes on the stream, or an error naming what.
function firstLine(stream, what) {
  return new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`${what} did not start`)), startMs);
    stream.on('data', (data) => {
      seen += data;
      if (seen.includes('\n')) {
        clearTimeout(timer);
        resolve(seen.slice(0, seen.indexOf('\n')).trim());
      }
    });
  });
}

// Orca's utterances in its log, in order: {text, echo}, echo for the keys
// it names as they are pressed.  An utterance may run over several lines
// of the log, which go on indented.
export function utterances(log) {
  const said = [];
  let open = null;
  const close = (line) => /'( ?)(\{.*\})?$/.exec(line);
  for (const line of log.split('\n')) {
    if (open === null) {
      const start = /^[\d:.]+ - SPEECH OUTPUT: '(.*)$/.exec(line);
      if (!start) {
        continue;
      }
      open = [start[1]];
    } else {
      open.push(line.replace(/^ {18}/, ''));
    }
    const last = open.at(-1);
    const end = close(last);
    if (end) {
      open[open.length - 1] = last.slice(0, end.index);
      said.push({text: open.join('\n'), echo: end[1] === ' ' && end[2] !== undefined});
      open = null;
    }
  }
  return said;
}

export class Desktop {
  // name: whose desktop it is, for the names of kept logs.
  constructor(name) {
    this.name = name;
    this.children = [];
    this.home = null;
    this.env = null;
    this.log = null;
  }

  // {why} where this machine has no such desktop, else null.
  static cannot() {
    const missing = Object.entries(needed).filter(([path]) => !existsSync(path)).map(([, pkg]) => pkg);
    return missing.length ? `not installed: ${missing.join(', ')}` : null;
  }

  spawn(command, args, options = {}) {
    const child = spawn(command, args, {detached: true, stdio: 'ignore', env: this.env, ...options});
    child.on('error', () => {});
    this.children.push(child);
    return child;
  }

  async start() {
    this.home = mkdtempSync(join(tmpdir(), 'modpow-desktop-'));
    const runtime = join(this.home, 'run');
    const config = join(this.home, 'config');
    mkdirSync(runtime, {mode: 0o700});
    mkdirSync(join(config, 'speech-dispatcher'), {recursive: true});
    // Orca asks for a speech server; none is started behind the test's back.
    writeFileSync(join(config, 'speech-dispatcher', 'speechd.conf'), 'DisableAutoSpawn\n');
    this.env = {PATH: process.env.PATH, HOME: this.home, XDG_CONFIG_HOME: config, XDG_RUNTIME_DIR: runtime,
      LANG: 'C.UTF-8'};

    const xvfb = this.spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
      {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    this.env.DISPLAY = `:${await firstLine(xvfb.stdio[3], 'Xvfb')}`;
    const bus = this.spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'],
      {stdio: ['ignore', 'pipe', 'ignore']});
    this.env.DBUS_SESSION_BUS_ADDRESS = await firstLine(bus.stdout, 'the D-Bus session');
    this.spawn('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately']);
    this.spawn('openbox', []);
    this.log = join(this.home, 'orca.log');
    writeFileSync(this.log, '');
    this.spawn('/usr/bin/python3', [join(here, 'orca-log.py'), this.log, join(this.home, 'orca')]);
    await this.until((said) => said.some((u) => u.text === 'Screen reader on.'), 'Orca to start');
  }

  said() {
    return utterances(readFileSync(this.log, 'utf8'));
  }

  // Waits until what Orca has said passes the check; the utterances.
  async until(check, what, limitMs = startMs) {
    const deadline = Date.now() + limitMs;
    for (;;) {
      const said = this.said();
      if (check(said)) {
        return said;
      }
      if (Date.now() > deadline) {
        throw new Error(`waited in vain for ${what}; Orca said: ${JSON.stringify(said.slice(-12).map((u) => u.text))}`);
      }
      await pause(100);
    }
  }

  // Waits until Orca's log has not grown for a while: it has said all
  // that it had to say.
  async quiet(forMs = 800, limitMs = startMs) {
    const deadline = Date.now() + limitMs;
    let size = -1;
    let since = Date.now();
    for (;;) {
      const now = readFileSync(this.log).length;
      if (now !== size) {
        size = now;
        since = Date.now();
      } else if (Date.now() - since >= forMs) {
        return;
      }
      if (Date.now() > deadline) {
        throw new Error('Orca did not fall quiet');
      }
      await pause(100);
    }
  }

  // Real key events to the focused window, as xdotool names the keys.
  key(...names) {
    execFileSync('xdotool', ['key', '--clearmodifiers', ...names], {env: this.env});
  }

  type(text) {
    execFileSync('xdotool', ['type', '--delay', '60', text], {env: this.env});
  }

  async stop() {
    for (const child of this.children.reverse()) {
      if (child.pid && child.exitCode === null && child.signalCode === null) {
        try {
          process.kill(-child.pid, 'SIGTERM');
        } catch {
          // ended on its own
        }
      }
    }
    await pause(300);
    for (const child of this.children) {
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {
        // ended
      }
    }
    this.children = [];
    // MODPOW_ORCA_LOGS names a folder to keep Orca's whole logs in, to see
    // why it spoke as it did.
    if (this.log && process.env.MODPOW_ORCA_LOGS && existsSync(this.log)) {
      mkdirSync(process.env.MODPOW_ORCA_LOGS, {recursive: true});
      copyFileSync(this.log, join(process.env.MODPOW_ORCA_LOGS, `orca-${this.name}.log`));
    }
    if (this.home) {
      rmSync(this.home, {recursive: true, force: true});
    }
  }
}
