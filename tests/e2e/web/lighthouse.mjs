// Lighthouse (the version pinned in package-lock.json) against the served page in
// Debian's Chromium: mobile form factor, its default simulated throttling. Each
// run is a fresh browser; the scores reported are the medians over the runs.
//
// As a module: audit(url, { chromium, runs }) -> { scores, runs, metrics }.
// As a script: node lighthouse.mjs URL [--chromium PATH] [--runs N]

import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';

export const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];
// The page must reach these (scores 0..100).
export const TARGETS = { performance: 90, accessibility: 100, 'best-practices': 100, seo: 100 };
const METRICS = ['largest-contentful-paint', 'total-blocking-time', 'speed-index',
                 'first-contentful-paint'];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function once(url, chromium) {
  const chrome = await chromeLauncher.launch({
    chromePath: chromium,
    // WebGL on the CPU where there is no GPU (a CI machine).
    // Chromium will not start as root with its sandbox; for anyone else it stays on.
    chromeFlags: ['--headless=new', '--enable-unsafe-swiftshader',
                  ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
  });
  try {
    const result = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error',
                                           onlyCategories: CATEGORIES });
    const { lhr } = result;
    const scores = {};
    for (const name of CATEGORIES) scores[name] = Math.round(lhr.categories[name].score * 100);
    const metrics = {};
    for (const name of METRICS) metrics[name] = Math.round(lhr.audits[name].numericValue);
    // The audits that cost points, for the report.
    const failing = Object.values(lhr.audits)
      .filter((audit) => audit.score !== null && audit.score < 0.9 &&
                         audit.scoreDisplayMode !== 'informative' && audit.scoreDisplayMode !== 'manual')
      .map((audit) => audit.id);
    return { scores, metrics, failing };
  } finally {
    await chrome.kill();
  }
}

export async function audit(url, { chromium, runs = 3 }) {
  const all = [];
  for (let i = 0; i < runs; ++i) all.push(await once(url, chromium));
  return summarise(all);
}

// The medians of runs made by audit().
export function summarise(all) {
  const scores = {};
  for (const name of CATEGORIES) scores[name] = median(all.map((run) => run.scores[name]));
  const metrics = {};
  for (const name of METRICS) metrics[name] = median(all.map((run) => run.metrics[name]));
  return { scores, metrics, runs: all };
}

// The categories below their targets, as "name score < target".
export function shortfalls(scores) {
  return CATEGORIES.filter((name) => scores[name] < TARGETS[name])
    .map((name) => `${name} ${scores[name]} < ${TARGETS[name]}`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const url = args[0];
  const chromium = args.includes('--chromium') ? args[args.indexOf('--chromium') + 1] : '/usr/bin/chromium';
  const runs = args.includes('--runs') ? Number(args[args.indexOf('--runs') + 1]) : 3;
  const result = await audit(url, { chromium, runs });
  console.log(JSON.stringify(result, null, 1));
  console.log(`lighthouse ${path.basename(url)}: ${JSON.stringify(result.scores)}`);
}
