// The metrics page: polls /metrics.json every two seconds and draws each
// script's requests per second and p95 latency, with the latest numbers in a
// table. Chart is the system's Chart.js; without it only the table is filled.
"use strict";
(function () {
  const palette = ["#2f6fb3", "#b3402f", "#2e8b57", "#8e44ad", "#d68910", "#17a589", "#5d6d7e", "#c0392b"];
  const charts = {};

  function makeChart(id, label) {
    const canvas = document.getElementById(id);
    if (!canvas || typeof Chart === "undefined") return null;
    return new Chart(canvas, {
      type: "line",
      data: { labels: [], datasets: [] },
      options: {
        animation: false, maintainAspectRatio: false,
        scales: { y: { beginAtZero: true, title: { display: true, text: label } } },
        elements: { point: { radius: 0 } },
      },
    });
  }

  function series(points, field, scale) {
    const names = new Set();
    points.forEach((p) => Object.keys(p.scripts).forEach((n) => names.add(n)));
    return [...names].sort().map((name, i) => ({
      label: name,
      borderColor: palette[i % palette.length],
      backgroundColor: palette[i % palette.length],
      data: points.map((p) => (p.scripts[name] ? p.scripts[name][field] * scale : 0)),
    }));
  }

  function fillTable(point) {
    const body = document.querySelector("#latest tbody");
    if (!body) return;
    body.replaceChildren();
    if (!point) return;
    Object.keys(point.scripts).sort().forEach((name) => {
      const v = point.scripts[name];
      const row = document.createElement("tr");
      [name, v.rps.toFixed(1), (v.p50 * 1000).toFixed(2), (v.p95 * 1000).toFixed(2), (v.p99 * 1000).toFixed(2)]
        .forEach((text) => {
          const cell = document.createElement("td");
          cell.textContent = text;
          row.appendChild(cell);
        });
      body.appendChild(row);
    });
  }

  async function refresh() {
    try {
      const reply = await fetch("/metrics.json", { credentials: "same-origin" });
      if (!reply.ok) return;
      const points = (await reply.json()).points;
      const labels = points.map((p) => new Date(p.t).toLocaleTimeString());
      for (const [key, field, scale] of [["rate", "rps", 1], ["latency", "p95", 1000]]) {
        if (!charts[key]) continue;
        charts[key].data.labels = labels;
        charts[key].data.datasets = series(points, field, scale);
        charts[key].update();
      }
      fillTable(points[points.length - 1]);
      document.body.dataset.points = String(points.length);
    } catch (e) {
      // The next poll tries again.
    }
  }

  window.addEventListener("DOMContentLoaded", () => {
    charts.rate = makeChart("rate", "requests/s");
    charts.latency = makeChart("latency", "ms");
    refresh();
    setInterval(refresh, 2000);
  });
})();
