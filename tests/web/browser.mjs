// Debian's Chromium, headless, driven by puppeteer-core: shared by the
// page's tests and its benchmark.  Nothing here downloads a browser.

// Chromium's own background traffic (updates, sync, field trials) is off:
// the machine has no network, and the page must be seen to make no
// request of its own.
const flags = [
  '--headless=new',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-quic',
];

// Returns {puppeteer} or {why}, a reason that the browser cannot run here.
export async function loadPuppeteer() {
  try {
    const module = await import('puppeteer-core');
    return {puppeteer: module.default};
  } catch (error) {
    return {why: `puppeteer-core is not installed (run npm ci at the top of the tree): ${error.message}`};
  }
}

export async function launch(puppeteer, executablePath) {
  const args = [...flags];
  // The sandbox needs an unprivileged user; as root Chromium refuses it.
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  return puppeteer.launch({executablePath, headless: true, args});
}

// The page's test contract, read back from the DOM: standard output,
// standard error and what was typed, each in order.
export function readTranscript(page) {
  return page.evaluate(() => {
    const parts = {out: '', err: '', typed: ''};
    for (const node of document.getElementById('transcript').childNodes) {
      if (node.nodeType === Node.TEXT_NODE) {
        parts.out += node.data;
      } else if (node.classList.contains('stderr')) {
        parts.err += node.textContent;
      } else if (node.classList.contains('typed')) {
        parts.typed += node.textContent;
      } else {
        parts.out += node.textContent;
      }
    }
    return {
      ...parts,
      state: document.body.dataset.state,
      status: document.body.dataset.exitStatus,
    };
  });
}
