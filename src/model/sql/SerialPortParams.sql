CREATE TABLE [SerialPortParams] (
  [ID] INTEGER PRIMARY KEY,
  [PortName] VARCHAR(8),
  [BaudRate] INTEGER
);
