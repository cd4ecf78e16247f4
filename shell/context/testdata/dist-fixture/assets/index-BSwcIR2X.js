import"./web-kyZafzB6.js";console.log("entry");
