// Start-up placeholder; the real start-up sequence replaces it.
document.getElementById('app').textContent = 'Orvanti'
