// The UI kit's components as global tags, each imported on its own with its style, and the
// shortcuts $message, $notification and $confirm.
import ConfigProvider from 'ant-design-vue/es/config-provider'
import Input from 'ant-design-vue/es/input'
import InputNumber from 'ant-design-vue/es/input-number'
import Button from 'ant-design-vue/es/button'
import Switch from 'ant-design-vue/es/switch'
import Radio from 'ant-design-vue/es/radio'
import Checkbox from 'ant-design-vue/es/checkbox'
import Select from 'ant-design-vue/es/select'
import Card from 'ant-design-vue/es/card'
import Collapse from 'ant-design-vue/es/collapse'
import Form from 'ant-design-vue/es/form'
import Row from 'ant-design-vue/es/row'
import Col from 'ant-design-vue/es/col'
import Modal from 'ant-design-vue/es/modal'
import Table from 'ant-design-vue/es/table'
import Tabs from 'ant-design-vue/es/tabs'
import Icon from 'ant-design-vue/es/icon'
import Badge from 'ant-design-vue/es/badge'
import Popover from 'ant-design-vue/es/popover'
import Dropdown from 'ant-design-vue/es/dropdown'
import List from 'ant-design-vue/es/list'
import Avatar from 'ant-design-vue/es/avatar'
import Spin from 'ant-design-vue/es/spin'
import Menu from 'ant-design-vue/es/menu'
import Drawer from 'ant-design-vue/es/drawer'
import Tooltip from 'ant-design-vue/es/tooltip'
import Alert from 'ant-design-vue/es/alert'
import Tag from 'ant-design-vue/es/tag'
import Divider from 'ant-design-vue/es/divider'
import DatePicker from 'ant-design-vue/es/date-picker'
import TimePicker from 'ant-design-vue/es/time-picker'
import Progress from 'ant-design-vue/es/progress'
import Popconfirm from 'ant-design-vue/es/popconfirm'
import Result from 'ant-design-vue/es/result'
import Descriptions from 'ant-design-vue/es/descriptions'
import Empty from 'ant-design-vue/es/empty'
import Slider from 'ant-design-vue/es/slider'
import message from 'ant-design-vue/es/message'
import notification from 'ant-design-vue/es/notification'

import 'ant-design-vue/es/input/style'
import 'ant-design-vue/es/input-number/style'
import 'ant-design-vue/es/button/style'
import 'ant-design-vue/es/switch/style'
import 'ant-design-vue/es/radio/style'
import 'ant-design-vue/es/checkbox/style'
import 'ant-design-vue/es/select/style'
import 'ant-design-vue/es/card/style'
import 'ant-design-vue/es/collapse/style'
import 'ant-design-vue/es/form/style'
import 'ant-design-vue/es/row/style'
import 'ant-design-vue/es/col/style'
import 'ant-design-vue/es/modal/style'
import 'ant-design-vue/es/table/style'
import 'ant-design-vue/es/tabs/style'
import 'ant-design-vue/es/badge/style'
import 'ant-design-vue/es/popover/style'
import 'ant-design-vue/es/dropdown/style'
import 'ant-design-vue/es/list/style'
import 'ant-design-vue/es/avatar/style'
import 'ant-design-vue/es/spin/style'
import 'ant-design-vue/es/menu/style'
import 'ant-design-vue/es/drawer/style'
import 'ant-design-vue/es/tooltip/style'
import 'ant-design-vue/es/alert/style'
import 'ant-design-vue/es/tag/style'
import 'ant-design-vue/es/divider/style'
import 'ant-design-vue/es/date-picker/style'
import 'ant-design-vue/es/time-picker/style'
import 'ant-design-vue/es/progress/style'
import 'ant-design-vue/es/popconfirm/style'
import 'ant-design-vue/es/result/style'
import 'ant-design-vue/es/descriptions/style'
import 'ant-design-vue/es/empty/style'
import 'ant-design-vue/es/slider/style'
import 'ant-design-vue/es/message/style'
import 'ant-design-vue/es/notification/style'

export const uiComponents = [
  ConfigProvider, Input, InputNumber, Button, Switch, Radio, Checkbox, Select, Card, Collapse, Form,
  Row, Col, Modal, Table, Tabs, Icon, Badge, Popover, Dropdown, List, Avatar, Spin, Menu, Drawer,
  Tooltip, Alert, Tag, Divider, DatePicker, TimePicker, Progress, Popconfirm, Result, Descriptions,
  Empty, Slider
]

export function installUiKit (Vue) {
  for (const component of uiComponents) Vue.use(component)
  Vue.prototype.$message = message
  Vue.prototype.$notification = notification
  Vue.prototype.$confirm = Modal.confirm
  Vue.prototype.$info = Modal.info
  Vue.prototype.$success = Modal.success
  Vue.prototype.$error = Modal.error
  Vue.prototype.$warning = Modal.warning
}
