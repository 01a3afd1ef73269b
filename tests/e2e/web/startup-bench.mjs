// The page's start-up on a phone's terms, in Debian's Chromium: a first visit with
// the CPU slowed four times and the network of Lighthouse's "Fast 3G" (562 ms round
// trip, 180 KB/s down), until the menu's first frame; the bytes on the wire by then;
// and Lighthouse's mobile scores (medians of its runs) on the page's own server
// (gzip) and on Python's plain static server (no compression). A benchmark: it
// prints figures and the targets beside them, and fails nothing.
//
// Usage: node startup-bench.mjs [--page DIR] [--compare OTHER_PAGE_DIR] [--runs N]
//                               [--lighthouse-runs N] [--lang CODE] [--json FILE]
// With --compare, the two pages are measured in turn, run by run, and set side by side.
// --lang opens the page in that language (the browser's and the address's ?lang=),
// which chooses the font cut and texts it downloads.

import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import * as lighthouse from './lighthouse.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const FAST_3G = { latency: 562.5, downloadThroughput: 180 * 1024, uploadThroughput: 84 * 1024 };
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true,
                hasTouch: true, locale: 'en-US' };
const TARGETS = { firstFrameMs: 3500, bytesBeforeMenu: 270 * 1000, performance: 97,
                  accessibility: 100, 'best-practices': 100, seo: 100 };

function parseArguments(args) {
  const parsed = { page: path.join(root, 'build/web/page'), compare: '', runs: 5, lighthouseRuns: 3,
                   json: '', lang: 'en' };
  for (let i = 0; i < args.length; i += 2) {
    const [name, value] = [args[i], args[i + 1]];
    if (name === '--page') parsed.page = path.resolve(value);
    else if (name === '--compare') parsed.compare = path.resolve(value);
    else if (name === '--runs') parsed.runs = Math.max(1, Number(value));
    else if (name === '--lighthouse-runs') parsed.lighthouseRuns = Math.max(0, Number(value));
    else if (name === '--json') parsed.json = path.resolve(value);
    else if (name === '--lang' && /^[a-z]{2}$/.test(value)) parsed.lang = value;
    else throw new Error(`startup-bench: unknown argument ${name}`);
  }
  return parsed;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// A server on a free port: the page's own, or `python3 -m http.server` in the page folder.
function startServer(kind, page) {
  const command = kind === 'serve.py'
    ? ['python3', [path.join(root, 'scripts/web/serve.py'), '--port', '0', '--quiet', page], {}]
    : ['python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1'], { cwd: page }];
  const server = spawn(command[0], command[1], { ...command[2], stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const own = text.match(/serving (http:\/\/\S+)/);
      const plain = text.match(/Serving HTTP on \S+ port (\d+)/);
      if (own) resolve({ server, url: own[1] });
      else if (plain) resolve({ server, url: `http://127.0.0.1:${plain[1]}/` });
    });
    server.on('exit', (code) => reject(new Error(`startup-bench: the ${kind} server stopped (${code})`)));
  });
}

// One first visit under the slow phone: ms to the menu's first frame and the bytes
// on the wire until then.
async function slowFirstVisit(browser, url, lang) {
  const context = await browser.newContext({ ...PHONE, locale: lang });
  if (lang !== 'en') url += `?lang=${lang}`;
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', { offline: false, ...FAST_3G });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const sizes = new Map();
    cdp.on('Network.dataReceived', (event) => {
      sizes.set(event.requestId, (sizes.get(event.requestId) || 0) + event.encodedDataLength);
    });
    cdp.on('Network.loadingFinished', (event) => sizes.set(event.requestId, event.encodedDataLength));
    await page.goto(url);
    await page.waitForFunction(() => window.cubetumble && window.cubetumble.firstFrameAt, null,
                               { timeout: 120000, polling: 50 });
    let bytes = 0;
    for (const size of sizes.values()) bytes += size;
    const firstFrameMs = await page.evaluate(() => window.cubetumble.firstFrameAt);
    // When what a game needs was in place too (a page without a later package: the first frame).
    await page.waitForFunction(() => !window.cubetumble.restReady || window.cubetumble.restReady(), null,
                               { timeout: 120000, polling: 50 });
    const gameReadyMs = await page.evaluate(() => window.cubetumble.timings.rest || window.cubetumble.firstFrameAt);
    return { firstFrameMs, bytes, gameReadyMs };
  } finally {
    await context.close();
  }
}

function findChromium() {
  return process.env.CHROMIUM || execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
}

function describeSlow(label, slow) {
  return `${label}: first visit, CPU x4 and Fast 3G, median of ${slow.runs.length}: menu's first frame ` +
         `${slow.firstFrameMs.toFixed(0)} ms (target <= ${TARGETS.firstFrameMs}), ${slow.bytes} bytes ` +
         `on the wire before it (target <= ${TARGETS.bytesBeforeMenu}); a game's files in place at ` +
         `${slow.gameReadyMs.toFixed(0)} ms; runs ` +
         slow.runs.map((r) => `${r.firstFrameMs.toFixed(0)} ms/${r.bytes} B`).join(', ');
}

function describeAudit(label, kind, audit, runs) {
  const failing = [...new Set(audit.runs.flatMap((run) => run.failing))];
  return `${label}: lighthouse mobile on ${kind}, median of ${runs}: ` +
         lighthouse.CATEGORIES.map((name) => `${name} ${audit.scores[name]} (target ${TARGETS[name]})`)
           .join(', ') +
         `; ${JSON.stringify(audit.metrics)}; performance runs ` +
         audit.runs.map((run) => run.scores.performance).join('/') +
         (failing.length ? `; audits short: ${failing.join(', ')}` : '');
}

// Every page measured in turn, run by run, so a busy machine weighs on all alike.
async function main() {
  const options = parseArguments(process.argv.slice(2));
  const pages = [{ label: 'page', folder: options.page }];
  if (options.compare) pages.unshift({ label: 'compared', folder: options.compare });
  const result = {};
  for (const page of pages) {
    page.served = await startServer('serve.py', page.folder);
    page.runs = [];
    result[page.label] = { folder: page.folder };
  }
  try {
    const browser = await chromium.launch({ executablePath: findChromium(),
                                            args: ['--enable-unsafe-swiftshader'] });
    try {
      for (let i = 0; i < options.runs; ++i) {
        for (const page of pages) page.runs.push(await slowFirstVisit(browser, page.served.url, options.lang));
      }
    } finally {
      await browser.close();
    }
    for (const page of pages) {
      const slow = { firstFrameMs: median(page.runs.map((r) => r.firstFrameMs)),
                     bytes: median(page.runs.map((r) => r.bytes)),
                     gameReadyMs: median(page.runs.map((r) => r.gameReadyMs)), runs: page.runs };
      result[page.label].slow = slow;
      console.log(describeSlow(`${page.label} ${page.folder} (${options.lang})`, slow));
    }
    if (pages.length === 2) {
      const [a, b] = pages.map((page) => result[page.label].slow);
      console.log(`page / compared: first frame ${(b.firstFrameMs / a.firstFrameMs).toFixed(2)}, ` +
                  `bytes ${(b.bytes / a.bytes).toFixed(2)}`);
    }
    if (options.lighthouseRuns > 0) {
      for (const kind of ['serve.py', 'http.server']) {
        const audits = pages.map(() => ({ runs: [] }));
        for (const page of pages) {
          page.plain = kind === 'http.server' ? await startServer(kind, page.folder) : null;
        }
        try {
          for (let i = 0; i < options.lighthouseRuns; ++i) {
            for (const [index, page] of pages.entries()) {
              const served = page.plain || page.served;
              const once = await lighthouse.audit(served.url, { chromium: findChromium(), runs: 1 });
              audits[index].runs.push(once.runs[0]);
            }
          }
        } finally {
          for (const page of pages) if (page.plain) page.plain.server.kill();
        }
        for (const [index, page] of pages.entries()) {
          const audit = lighthouse.summarise(audits[index].runs);
          result[page.label][`lighthouse ${kind}`] = audit;
          console.log(describeAudit(page.label, kind, audit, options.lighthouseRuns));
        }
      }
    }
  } finally {
    for (const page of pages) page.served.server.kill();
  }
  if (options.json) fs.writeFileSync(options.json, JSON.stringify(result, null, 1));
}

main().catch((error) => {
  console.error(`startup-bench: ${error.stack || error}`);
  process.exit(1);
});
